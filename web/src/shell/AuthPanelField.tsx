import type { ReactNode } from "react";

import { Icon } from "../widgets/Icon";
import type { IconName } from "../widgets/icon-grids";

import "./AuthPanelField.css";

export interface AuthFieldProps {
  id: string;
  label: string;
  icon?: IconName;
  hint?: string;
  invalid?: boolean;
  children: ReactNode;
}

// One labelled input of the sign-in form; without an icon the nickname's "@" stands in its place.
export function AuthField({ id, label, icon, hint, invalid = false, children }: AuthFieldProps) {
  return (
    <div className={invalid ? "field invalid" : "field"}>
      <label htmlFor={id}>
        {label}
        {hint && <small>{hint}</small>}
      </label>
      <div className="control">
        {icon ? <Icon name={icon} /> : <span aria-hidden="true">@</span>}
        {children}
      </div>
    </div>
  );
}
