import "./Brand.css";

export interface BrandProps {
  current: boolean;
  onHome: () => void;
}

export function Brand({ current, onHome }: BrandProps) {
  return (
    <button
      type="button"
      className="brand"
      aria-label="На главную"
      title="Korvel Zari · Моя карта"
      aria-current={current ? "page" : undefined}
      onClick={onHome}
    >
      <img src="/art/badge.svg" alt="Korvel Zari" />
    </button>
  );
}
