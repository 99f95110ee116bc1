import type { ButtonHTMLAttributes, ReactNode } from "react";

import "./RailEntry.css";

// The name with its time (when it has one) on the first line and a detail line under them.
export function RailDetail({ name, time, detail }: { name: string; time?: ReactNode; detail: ReactNode }) {
  return (
    <span className="rail-detail">
      <b>{name}</b>
      {time}
      {detail}
    </span>
  );
}

// One entry of a rail list: a button with its picture and its detail.
export function RailEntry({
  picture,
  name,
  time,
  detail,
  className,
  ...button
}: {
  picture: ReactNode;
  name: string;
  time?: ReactNode;
  detail: ReactNode;
  className: string;
} & Omit<ButtonHTMLAttributes<HTMLButtonElement>, "type" | "className" | "children">) {
  return (
    <button type="button" className={`rail-item rail-entry ${className}`} {...button}>
      {picture}
      <RailDetail name={name} time={time} detail={detail} />
    </button>
  );
}
