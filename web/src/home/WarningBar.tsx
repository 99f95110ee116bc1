import "./WarningBar.css";

export interface WarningBarProps {
  text: string;
  action: string;
  onAction: () => void;
}

export function WarningBar({ text, action, onAction }: WarningBarProps) {
  return (
    <div className="warning" role="alert">
      <span>{text}</span>
      <button type="button" onClick={onAction}>
        {action}
      </button>
    </div>
  );
}
