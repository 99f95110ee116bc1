#!/usr/bin/env node
// Renders contact sheets of the generated art with headless Chromium, for looking at the pictures the way
// the page shows them: scaled without smoothing, sprites as masks in text colours, faces on their avatar
// chips, figures on the platform, the font at the page's sizes. Usage:
//   node tools/art/preview.mjs OUT_DIR [ART_DIR]
// writes OUT_DIR/<sheet>.html and OUT_DIR/<sheet>.png (ART_DIR defaults to web/public/art).

import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [outArg, artArg] = process.argv.slice(2);
if (!outArg) {
  console.error("usage: preview.mjs OUT_DIR [ART_DIR]");
  process.exit(2);
}
const out = resolve(outArg);
const art = pathToFileURL(resolve(artArg || join(here, "../../web/public/art"))).href;
mkdirSync(out, { recursive: true });

const chips = ["#573248", "#263e63", "#443953", "#51404c", "#35385e", "#143c52"];
const tints = ["#fb706a", "#de758d", "#ffa6ef", "#fcb651", "#a0a9fe", "#6de6da"];
const names = ["Красный", "Ночной", "Снежная", "Кот", "Космос", "Мята"];
const sprites = ["chat", "gear", "home", "invite", "pen", "people", "person", "search"];
const six = [1, 2, 3, 4, 5, 6];

const style = `
@font-face { font-family: Pixel; src: url(${art}/grid.ttf) format("truetype"); font-weight: 400 700; }
body { margin: 12px; background: #060e20; color: #f5fbff; font: 500 14px/1.45 system-ui, sans-serif; }
img { image-rendering: pixelated; display: block; }
.row { display: flex; gap: 14px; align-items: end; flex-wrap: wrap; margin-bottom: 14px; }
.cap { font: 11px monospace; color: #a4bcda; text-align: center; margin-top: 3px; }
.city { background: url(${art}/city.png) center / 900px auto; image-rendering: pixelated; }
.pixel { font-family: Pixel, Inter, sans-serif; text-transform: uppercase; }
.art { display: inline-block; width: 1.35em; height: 1.35em; background: currentColor;
  -webkit-mask: var(--img) center / contain no-repeat; mask: var(--img) center / contain no-repeat; }
.face { width: 62px; height: 62px; border-radius: 24%; display: grid; place-items: center; }
.face img { width: 89%; }
`;

const sheets = {
  faces: {
    size: [1100, 560],
    body: `
<div class="row">${six.map((n) => `<div><img src="${art}/face-${n}.svg" width="252" height="210"><div class="cap">${names[n - 1]}</div></div>`).join("")}</div>
<div class="row">${six.map((n) => `<div class="face" style="background:${chips[n - 1]}"><img src="${art}/face-${n}.svg"></div>`).join("")}
${six.map((n) => `<div class="face" style="background:${chips[n - 1]};width:40px;height:40px"><img src="${art}/face-${n}.svg"></div>`).join("")}
${six.map((n) => `<div class="face" style="background:${chips[n - 1]};width:30px;height:30px"><img src="${art}/face-${n}.svg"></div>`).join("")}</div>`,
  },
  players: {
    size: [1200, 560],
    body: `
<div class="row">${six.map((n) => `<div style="position:relative;width:168px;height:290px"><img src="${art}/platform.svg" style="position:absolute;left:0;top:214px"><img src="${art}/player-${n}.svg" style="position:absolute;left:0;top:20px;filter:drop-shadow(0 0 10px ${tints[n - 1]}66)"><div class="cap" style="position:absolute;top:0;width:100%">${names[n - 1]}</div></div>`).join("")}</div>
<div class="row city" style="padding:10px">${six.map((n) => `<img src="${art}/player-${n}.svg" width="60" height="80">`).join("")}${six.map((n) => `<img src="${art}/player-${n}.svg" width="100" height="133">`).join("")}</div>`,
  },
  pictures: {
    size: [1100, 760],
    body: `
<div class="row">
  <div><img src="${art}/badge.svg" width="476" height="104"><div class="cap">badge 2x</div></div>
  <div><img src="${art}/badge.svg" width="203" height="44"><div class="cap">badge 44px</div></div>
  <div><img src="${art}/vessik.svg" width="104" height="96"><div class="cap">vessik 4x</div></div>
  <div style="background:linear-gradient(#1b3858,#112741);padding:6px 10px;display:flex;gap:8px;align-items:center;color:#def2fc">
    <img src="${art}/vessik.svg" width="18"><span class="pixel" style="font-size:16px">Korvel <b style="color:#72d9f5">Zari</b></span></div>
</div>
<div class="row">
  <div><img src="${art}/radar.svg" width="276" height="276"><div class="cap">radar 2x</div></div>
  <div class="city"><img src="${art}/voice.svg" width="248" height="248"></div>
  <div><img src="${art}/platform.svg" width="336" height="128"><div class="cap">platform 2x</div></div>
  <div><img src="${art}/radar.svg" width="96"><div class="cap">radar 96</div></div>
</div>
<div class="row">
  <div><img src="${art}/skyline.svg" width="480" height="144"><div class="cap">skyline</div></div>
  <div><img src="${art}/roof.svg" width="288" height="192"><div class="cap">roof</div></div>
</div>`,
  },
  sprites: {
    size: [900, 330],
    body: `
<div class="row">${sprites.map((s) => `<div><img src="${art}/${s}.svg" width="64" height="64"><div class="cap">${s}</div></div>`).join("")}</div>
<div class="row" style="font-size:17px;font-weight:700">${sprites.map((s, i) => `<span style="color:${["#f5fbff", "#a0bdd7", "#b1f5ff", "#061a30", "#72d9f5", "#68e9a1", "#dbf0fa", "#ffc458"][i]};background:${i === 3 ? "#64e5a1" : "#1a3355"};padding:8px 12px;border-radius:4px;display:flex;gap:8px;align-items:center"><i class="art" style="--img:url(${art}/${s}.svg)"></i>${s}</span>`).join("")}</div>
<div class="row" style="font-size:13px">${sprites.map((s) => `<i class="art" style="--img:url(${art}/${s}.svg)"></i>`).join("")}</div>`,
  },
  // The sign-in scene and the rooftop map roughly as the page lays them out, to judge the pictures together.
  scene: {
    size: [1160, 600],
    body: `
<div style="display:flex;gap:16px;margin:-12px">
<div style="position:relative;width:560px;height:600px;overflow:hidden;background:url(${art}/city.png) 48% / cover;image-rendering:pixelated">
  <div style="position:absolute;inset:0;background:linear-gradient(#060e20b0,#060e2060 40%,#060e20c0)"></div>
  <img src="${art}/badge.svg" style="position:absolute;left:50%;top:6.4%;width:350px;transform:translateX(-50%)">
  ${[
    [20.5, 28, 3, "#d68dc4"],
    [82.5, 36, 2, "#c0707c"],
    [25.2, 78, 4, "#ffc367"],
  ]
    .map(
      ([x, y, n, tint]) =>
        `<div style="position:absolute;left:${x}%;top:${y}%;width:76px;transform:translate(-50%,-50%)"><div style="position:absolute;left:-6px;right:-6px;bottom:-8px;height:30px;border-radius:50%;background:${tint}44;border:3px solid ${tint}"></div><img src="${art}/player-${n}.svg" style="position:relative;width:76px"></div>`,
    )
    .join("")}
  <div style="position:absolute;left:50%;top:55%;width:280px;transform:translate(-50%,-50%)"><img src="${art}/voice.svg" style="width:280px"><img src="${art}/player-1.svg" style="position:absolute;left:25.8%;top:14%;width:48.387%"><span class="pixel" style="position:absolute;left:50%;bottom:14%;transform:translateX(-50%);background:#68e9a1;color:#062e31;padding:2px 8px;font-size:18px">Вы</span></div>
  <img src="${art}/radar.svg" style="position:absolute;right:12px;bottom:12px;width:118px">
  <span class="pixel" style="position:absolute;left:12px;bottom:14px;background:#07132ed9;padding:4px 8px;font-size:13px"><b style="display:inline-block;width:9px;height:9px;background:#68e9a1"></b> на крыше</span>
</div>
<div style="position:relative;width:584px;height:600px;overflow:hidden;background:url(${art}/city.png) center / 100% 100%;image-rendering:pixelated">
  <div style="position:absolute;left:50%;top:0;transform:translateX(-50%);background:#102844;border:3px solid #33789b;border-top:0;border-radius:0 0 7px 7px;padding:4px 14px;display:flex;gap:8px;align-items:center" class="pixel"><img src="${art}/vessik.svg" width="26"><span style="font-size:22px">Моя карта</span><img src="${art}/vessik.svg" width="26"></div>
  ${[
    [19, 27, 2],
    [79, 26, 5],
    [80, 64, 3],
    [19, 65, 6],
  ]
    .map(
      ([x, y, n]) =>
        `<div style="position:absolute;left:${x}%;top:${y}%;width:110px;transform:translate(-50%,-50%);text-align:center"><img src="${art}/player-${n}.svg" style="width:80px;margin:auto"><span class="pixel" style="background:#0b1b31;border:2px solid #527fa0;padding:2px 6px;font-size:13px">${names[n - 1]}</span></div>`,
    )
    .join("")}
  <div style="position:absolute;left:50%;top:46%;width:150px;transform:translate(-50%,-50%);text-align:center"><img src="${art}/platform.svg" style="position:absolute;width:150px;left:0;top:150px"><img src="${art}/player-4.svg" style="position:relative;width:150px"><span class="pixel" style="position:relative;background:#64e5a1;color:#061a30;padding:3px 8px;font-size:14px"><i class="art" style="--img:url(${art}/person.svg)"></i> Вы</span></div>
  <img src="${art}/radar.svg" style="position:absolute;right:10px;bottom:10px;width:96px">
</div></div>`,
  },
  city: {
    size: [1152, 864],
    body: `<img src="${art}/city.png" width="1152" height="864" style="margin:-12px">`,
  },
  font: {
    size: [1000, 520],
    body: `
<div class="pixel" style="font-size:36px">Вход в аккаунт · Мой профиль</div>
<div class="pixel" style="font-size:22px;color:#69d8f6">Недавние · Комнаты · Чаты · Друзья · Моя карта</div>
<div class="pixel" style="font-size:16px">Korvel Zari — ник, пароль, код приглашения, имя, «на крыше»?!</div>
<div class="pixel" style="font-size:26px">ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789</div>
<div class="pixel" style="font-size:26px">АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ</div>
<div class="pixel" style="font-size:26px">.,:;!?'"-–—…«»‹›·()[]/+#@%&amp;*=_×</div>
<div class="pixel" style="font-size:14px;font-weight:700">Битрейт · 64 кбит/с — пауза в чате, сек.</div>
<div class="pixel" style="font-size:40px;background:#68e9a1;color:#062e31;display:inline-block;padding:2px 10px">Вы</div>`,
  },
};

for (const [name, sheet] of Object.entries(sheets)) {
  const html = `<!doctype html><meta charset="utf-8"><style>${style}</style>${sheet.body}`;
  const file = join(out, `${name}.html`);
  writeFileSync(file, html);
  execFileSync(
    "chromium",
    [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--hide-scrollbars",
      "--allow-file-access-from-files",
      `--window-size=${sheet.size[0]},${sheet.size[1]}`,
      `--screenshot=${join(out, `${name}.png`)}`,
      pathToFileURL(file).href,
    ],
    { stdio: "ignore", timeout: 60000 },
  );
  console.log(join(out, `${name}.png`));
}
