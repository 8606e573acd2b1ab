// The game in a browser, played as on a phone: Debian's Chromium, headless, driven by Playwright
// with touch. It opens the page served as a static server serves it, taps through the main menu
// and the level select into Level 1, dismisses the curtain, builds a tower with a tap on a tile,
// starts the waves, checks a screenshot shows the level, reloads and finds the progress kept.
// It runs at 2400 x 1080 device pixels and again at 1280 x 720 for the pictures, and writes the
// figures it measured (bytes sent, first frame, first frame that takes a tap, heap, frame times).
//
//   node browser_test.mjs --site build-web/site --out DIR [--chromium PATH]
//
// Exits 0 when every check holds, 1 with the failed check's reason otherwise.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startServer } from "./serve.mjs";

// Chromium as found on PATH, unless named (--chromium or TIDEWATCH_CHROMIUM).
function chromiumOnPath() {
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
  } catch (error) {
    return "";
  }
}
const options = { site: "build-web/site", out: "web-test", chromium: process.env.TIDEWATCH_CHROMIUM || chromiumOnPath() };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, "");
  if (!(name in options) || process.argv[i + 1] === undefined) {
    console.error(`usage: node browser_test.mjs --site DIR --out DIR [--chromium PATH] (not '${process.argv[i]}')`);
    process.exit(2);
  }
  options[name] = process.argv[i + 1];
}

const PageTimeout = 60000;
let failures = 0;
function check(holds, what, detail = "") {
  console.log(`${holds ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!holds) failures += 1;
  return holds;
}
// Ends the run at a check that the rest depends on; `counted` once it has been told as failed.
class Stop extends Error {
  constructor(what, counted = false) {
    super(what);
    this.counted = counted;
  }
}
function must(holds, what, detail) {
  if (!check(holds, what, detail)) throw new Stop(what, true);
}

// The game's own answer to a question (WebPage::AnswerQuestions in the program).
async function ask(page, question) {
  const answer = await page.evaluate(
    (q) => JSON.parse(window.Module.ccall("tidewatch_ask", "string", ["string"], [JSON.stringify(q)])),
    question,
  );
  if (answer.error) throw new Stop(`the game answered ${JSON.stringify(question)} with: ${answer.error}`);
  return answer;
}
const field = async (page, path, behaviour, name) => (await ask(page, { field: [path, behaviour, name] })).value;
// Whether the entity at `path` is shown, so that a tap can reach it.
async function shown(page, path) {
  try {
    await ask(page, { where: path });
    return true;
  } catch (error) {
    if (error instanceof Stop) return false;
    throw error;
  }
}
const sceneOf = async (page) => (await ask(page, { scene: true })).scene;

// Until the game has drawn `count` more frames: what a tap started has been seen through.
async function frames(page, count) {
  const start = await page.evaluate(() => window.tidewatchPage.frames);
  // A loaded machine may give as few as 5 frames a second.
  await page.waitForFunction((until) => window.tidewatchPage.frames >= until || window.tidewatchPage.fault, start + count,
                             { timeout: Math.max(PageTimeout, count * 200) });
  const fault = await page.evaluate(() => window.tidewatchPage.fault);
  if (fault) throw new Stop(`the page shows a fault: ${fault}`);
}
async function until(page, what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Stop(`${what} (waited ${seconds} s)`);
    await frames(page, 2);
  }
}

// A finger's tap where the game draws the entity at `path`: the game's canvas point in CSS pixels.
async function tap(page, path) {
  const at = await ask(page, { where: path });
  const scale = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return { x: canvas.clientWidth / canvas.width, y: canvas.clientHeight / canvas.height };
  });
  await page.touchscreen.tap(at.x * scale.x, at.y * scale.y);
  await frames(page, 3);
}

// One finger is the pointer: a second finger's tap on Play (down and up on it, which would be a
// press if it were the pointer), while the first rests on the sea, presses nothing.
async function secondFingerIgnored(page) {
  const at = await ask(page, { where: "Menu/Buttons/Play" });
  const scale = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return canvas.clientWidth / canvas.width;
  });
  const cdp = await page.context().newCDPSession(page);
  const first = { x: 40, y: 40, id: 1 }, second = { x: at.x * scale, y: at.y * scale, id: 2 };
  const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  await touch("touchStart", [first]);
  await frames(page, 2);
  await touch("touchStart", [first, second]);
  await frames(page, 2);
  await touch("touchMove", [first]);  // the second finger lifts: it is left out of the list
  await frames(page, 2);
  await touch("touchEnd", []);
  await frames(page, 10);
  check((await sceneOf(page)) === "Menu", "a second finger's tap on a button is not a press");
  await cdp.detach();
}

// The picture's pixels as 4-byte RGBA, read by the browser itself from the PNG.
async function pixels(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    return { width: bitmap.width, height: bitmap.height, data: Array.from(data) };
  }, png.toString("base64"));
}
// Mean difference of two pictures of one size, 0 to 255, over the box (x, y, w, h) or all of it.
function difference(a, b, box = [0, 0, a.width, a.height]) {
  const [x0, y0, w, h] = box.map(Math.round);
  let sum = 0, count = 0;
  for (let y = Math.max(0, y0); y < Math.min(a.height, y0 + h); y += 2) {
    for (let x = Math.max(0, x0); x < Math.min(a.width, x0 + w); x += 2) {
      const i = (y * a.width + x) * 4;
      sum += (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2])) / 3;
      count += 1;
    }
  }
  return count ? sum / count : 0;
}
// The share of the picture that is not the page's black: what the game drew on.
function drawnShare(p) {
  let drawn = 0, count = 0;
  for (let i = 0; i < p.data.length; i += 4 * 7) {
    count += 1;
    if (p.data[i] + p.data[i + 1] + p.data[i + 2] > 30) drawn += 1;
  }
  return drawn / count;
}

// The frames since the last forgetFrames, summed up.
async function forgetFrames(page) {
  await page.evaluate(() => {
    const p = window.tidewatchPage;
    p.frameMilliseconds = [];
    p.drawMilliseconds = [];
    p.drawCalls = [];
  });
}
async function frameFigures(page) {
  const { game, draw, calls } = await page.evaluate(() => ({
    game: window.tidewatchPage.frameMilliseconds,
    draw: window.tidewatchPage.drawMilliseconds,
    calls: window.tidewatchPage.drawCalls,
  }));
  const drawn = draw.filter((_, i) => calls[i] > 0);
  return {
    frames: game.length,
    p50: percentile(game, 0.5), p99: percentile(game, 0.99), max: Math.max(...game),
    over4ms: game.filter((ms) => ms > 4).length,
    drawnFrames: drawn.length,
    drawP50: percentile(drawn, 0.5), drawP99: percentile(drawn, 0.99),
    drawCallsP50: percentile(calls.filter((c) => c > 0), 0.5),
  };
}

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))] : NaN;
}

async function openPage(browser, url, width, height, scale) {
  const context = await browser.newContext({
    viewport: { width: width / scale, height: height / scale },
    deviceScaleFactor: scale,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") console.log(`  page ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => console.log(`  page error: ${error.message}`));
  return { context, page };
}

async function waitForGame(page) {
  await page.waitForFunction(() => window.tidewatchPage && (window.tidewatchPage.takesTaps !== null || window.tidewatchPage.fault),
                             null, { timeout: PageTimeout });
  const fault = await page.evaluate(() => window.tidewatchPage.fault);
  must(!fault, "the game starts without a fault", fault || "");
}

// The main menu, the level select (its story dismissed when shown) and Level 1 behind its curtain.
async function intoLevel1(page) {
  must((await sceneOf(page)) === "Menu", "the game opens on the main menu");
  await tap(page, "Menu/Buttons/Play");
  await until(page, "the level select opens", async () => (await sceneOf(page)) === "LevelSelect");
  if (await field(page, "LevelSelect/Strip", "LevelSelectScreen", "_showStory")) {
    await until(page, "the story's close button shows", () => shown(page, "LevelSelect/Story/Book/Close"));
    await frames(page, 20);  // past the story's pop-in, which moves the button
    await tap(page, "LevelSelect/Story/Book/Close");
  }
  await tap(page, "LevelSelect/Strip/Slot1/Button");
  await until(page, "Level 1 opens", async () => (await sceneOf(page)) === "Level1");
  await frames(page, 30);
  must(await shown(page, "LevelInterface/Transition/TapCatcher"), "Level 1 opens behind its curtain");
  await tap(page, "LevelInterface/Transition/TapCatcher");
  await until(page, "a tap dismisses the curtain", async () => !(await shown(page, "LevelInterface/Transition/TapCatcher")));
  await frames(page, 30);
}

// A harpoon tower at the first bend, built with taps; then the play button starts the waves.
async function buildAndStart(page) {
  await tap(page, "Tiles/Tile -2,1");
  await until(page, "a tap on the tile opens the build menu", () => field(page, "LevelInterface", "GridUI", "_aMenuIsOpen"));
  await frames(page, 20);  // the menu's buttons rise into place
  await tap(page, "LevelInterface/BuildMenu/HarpoonButton");
  await until(page, "the tower is bought", async () =>
    (await field(page, "LevelInterface/ResourceBar/Money/Amount", "UILabel", "_text")) === "60");
  check(await field(page, "Tiles/Tile -2,1", "Grid", "currentTower") !== null, "the tile has its tower");
  await frames(page, 20);
  await tap(page, "LevelInterface/PauseButton");
  await until(page, "the play button starts the waves", () => field(page, "LevelInterface", "GridUI", "_hasStarted"));
}

// The heaviest frames, as the window's measurement takes them: the endless level begun at wave
// 135, money for every tile and a base that never falls laid over the level data, a tower built
// on each tile with taps as a player builds them (harpoon, hatch, tesla and laser pairs in turn),
// every one upgraded, the waves started at triple speed; then the game's time a frame.
const HeavyWave = 135;
const Kinds = ["HarpoonButton", "HatchButton", "TeslaButton", "LaserButton"];
const DataFolder = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "data");

function visit(node, change) {
  if (Array.isArray(node)) {
    node.forEach((value) => visit(value, change));
  } else if (node && typeof node === "object") {
    change(node);
    Object.values(node).forEach((value) => visit(value, change));
  }
}
async function heavyData() {
  const read = async (path) => JSON.parse(await readFile(join(DataFolder, path), "utf8"));
  const face = await read("templates/LevelInterface.json");
  visit(face, (node) => { if (node.type === "GridUI" && Array.isArray(node._popCap)) node._popCap = node._popCap.map(() => 10000000); });
  const base = await read("templates/Base.json");
  visit(base, (node) => { if (node.type === "Base") node._health = 1000000000; });
  const scene = await read("scenes/Endless.json");
  visit(scene, (node) => { if (node.type === "WaveCounter") node._firstWave = HeavyWave; });
  const tiles = [];
  for (const entity of scene.entities) {
    if (entity.name !== "Tiles") continue;
    for (const child of entity.children || []) {
      if (child.template !== "BuildTile") continue;
      const grid = ((child.overrides || {})[""] || {}).Grid || {};
      tiles.push({ path: `Tiles/${child.name}`, partners: grid._pairedGrid || [] });
    }
  }
  const files = {
    "templates/LevelInterface.json": JSON.stringify(face),
    "templates/Base.json": JSON.stringify(base),
    "scenes/Endless.json": JSON.stringify(scene),
  };
  return { files, tiles };
}

async function measureHeaviest(browser, url, figures) {
  const { files, tiles } = await heavyData();
  const { context, page } = await openPage(browser, url, 2400, 1080, 2);
  await page.addInitScript((data) => { window.tidewatchLaunch = { scene: "Endless", data }; }, files);
  await page.goto(url);
  await page.waitForFunction(() => window.tidewatchPage && (window.tidewatchPage.firstFrame !== null || window.tidewatchPage.fault),
                             null, { timeout: PageTimeout });
  must(!(await page.evaluate(() => window.tidewatchPage.fault)), "the endless level starts with its data laid over");
  must((await sceneOf(page)) === "Endless", "the page's launch options open the endless level");
  await frames(page, 30);
  await tap(page, "LevelInterface/Transition/TapCatcher");
  await until(page, "a tap dismisses the endless level's curtain", async () => !(await shown(page, "LevelInterface/Transition/TapCatcher")));
  await frames(page, 60);

  const hasTower = async (path) => (await field(page, path, "Grid", "currentTower")) !== null;
  const menuOpen = () => field(page, "LevelInterface", "GridUI", "_aMenuIsOpen");
  const menuClosed = async () => !(await menuOpen());
  const built = new Set(), seconds = new Set();
  let turn = 0;
  for (const tile of tiles) {
    if (built.has(tile.path)) continue;
    let kind = Kinds[turn++ % Kinds.length];
    const partner = tile.partners.find((p) => tiles.some((t) => t.path === p) && !built.has(p));
    if (kind === "LaserButton" && !partner) kind = "HarpoonButton";
    await tap(page, tile.path);
    await until(page, `a tap on ${tile.path} opens the build menu`, menuOpen);
    await frames(page, 12);
    await tap(page, `LevelInterface/BuildMenu/${kind}`);
    if (kind === "LaserButton") {
      await frames(page, 6);
      await tap(page, partner);
      await until(page, `the laser pair ${tile.path} and ${partner} is built`, async () => (await hasTower(tile.path)) && (await hasTower(partner)));
      built.add(partner);
      seconds.add(partner);
    } else {
      await until(page, `a ${kind.replace("Button", "")} tower is built on ${tile.path}`, () => hasTower(tile.path));
    }
    built.add(tile.path);
    await until(page, "the build menu closes", menuClosed);
    await frames(page, 4);
  }
  for (const tile of tiles) {
    if (seconds.has(tile.path)) continue;  // upgraded with its first
    await tap(page, tile.path);
    await until(page, `a tap on the tower on ${tile.path} opens the sell menu`, menuOpen);
    await frames(page, 12);
    await tap(page, "LevelInterface/SellMenu/Upgrade");
    await until(page, `the tower on ${tile.path} is upgraded`, () => field(page, tile.path, "Grid", "_isUpgraded"));
    await until(page, "the sell menu closes", menuClosed);
    await frames(page, 4);
  }
  check(built.size === tiles.length, "a tower stands on every tile of the endless level", `${built.size} of ${tiles.length}`);
  await tap(page, "LevelInterface/PauseButton");
  await until(page, "the play button starts the endless waves", () => field(page, "LevelInterface", "GridUI", "_hasStarted"));
  await tap(page, "LevelInterface/SpeedButton");
  await frames(page, 40);
  const wave = () => field(page, "WaveCounter/Panel/Label", "UILabel", "_text");
  const firstWave = await wave();
  await forgetFrames(page);
  await frames(page, HeavyFrames);
  const measured = await frameFigures(page);
  const lastWave = await wave();
  await page.screenshot({ path: join(options.out, "web_endless_heaviest_2400x1080.png") });
  figures.heaviestFrameMs = { ...measured, waves: `${firstWave} to ${lastWave}`, towers: built.size };
  check(firstWave === `ENDLESS : ${HeavyWave + 1}`, "the measured frames are of the heaviest wave", `${firstWave} to ${lastWave}`);
  figures.heapBytes = Math.max(figures.heapBytes || 0, await page.evaluate(() => window.Module.HEAP8.buffer.byteLength));
  await context.close();
}
const HeavyFrames = 1000;

// What the page does around the game: it asks to turn a phone held upright, and a fault in the
// program shows as a message instead of a frozen canvas.
async function pageAroundTheGame(browser, url) {
  {
    const { context, page } = await openPage(browser, url, 1080, 2400, 2);
    await page.goto(url);
    await waitForGame(page);
    check(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none"),
          "a phone held upright is asked to turn");
    await page.setViewportSize({ width: 1200, height: 540 });
    await frames(page, 10);
    check(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display === "none"),
          "turned sideways, the prompt goes");
    const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    check(canvas[0] === 2400 && canvas[1] === 1080, "and the game's picture follows the screen", canvas.join(" x "));
    await context.close();
  }
  {
    const { context, page } = await openPage(browser, url, 2400, 1080, 2);
    await page.addInitScript(() => { window.tidewatchLaunch = { scene: "NoSuchScene" }; });
    await page.goto(url);
    await page.waitForFunction(() => window.tidewatchPage && window.tidewatchPage.fault, null, { timeout: PageTimeout });
    const shownFault = await page.evaluate(() => ({
      visible: getComputedStyle(document.getElementById("fault")).display !== "none",
      text: document.getElementById("fault-text").textContent,
    }));
    check(shownFault.visible && /NoSuchScene/.test(shownFault.text), "a fault in the program shows on the page", shownFault.text);
    await context.close();
  }
}

async function main() {
  if (!options.chromium) {
    console.error("browser test: no chromium on PATH (tools/install-deps.sh installs Debian's); or give --chromium PATH");
    process.exit(1);
  }
  const site = resolve(options.site);
  if (!existsSync(join(site, "index.html")) || !existsSync(join(site, "tidewatch.wasm"))) {
    console.error(`browser test: no site in ${site}; \`make web\` builds it`);
    process.exit(1);
  }
  const out = resolve(options.out);
  options.out = out;
  await mkdir(out, { recursive: true });
  const server = await startServer(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: options.chromium,
    headless: true,
    // WebGL 2 on the CPU (SwiftShader): a test machine has no GPU. Nothing from outside: the page
    // is on this machine, and the browser's own calls home are off. As root Chromium needs
    // --no-sandbox to start at all.
    args: [
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
      "--no-first-run", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
    ],
  });
  const figures = {};
  try {
    // The phone: 2400 x 1080 device pixels, 2 to a CSS pixel.
    {
      const { context, page } = await openPage(browser, url, 2400, 1080, 2);
      const sentBefore = server.sentBytes;
      await page.goto(url);
      await waitForGame(page);
      await page.waitForLoadState("load");
      figures.bytesSent = server.sentBytes - sentBefore;
      Object.assign(figures, await page.evaluate(() => ({
        firstFrameMs: window.tidewatchPage.firstFrame,
        takesTapsMs: window.tidewatchPage.takesTaps,
      })));
      check(await page.evaluate(() => !!document.createElement("canvas").getContext("webgl2")), "the browser draws with WebGL 2");
      const canvas = await page.evaluate(() => ({ w: document.getElementById("canvas").width, h: document.getElementById("canvas").height }));
      check(canvas.w === 2400 && canvas.h === 1080, "the canvas fills the screen in device pixels", `${canvas.w} x ${canvas.h}`);
      await frames(page, 30);
      const menuPng = await page.screenshot({ path: join(out, "web_menu_2400x1080.png") });
      await secondFingerIgnored(page);
      await intoLevel1(page);
      const before = await pixels(page, await page.screenshot());
      await buildAndStart(page);
      // Soon after the start, while one tower still holds the first fish (a slow machine's long
      // frames are long game steps: a level left to itself is lost sooner there).
      await frames(page, 60);
      const levelPng = await page.screenshot({ path: join(out, "web_level1_2400x1080.png") });
      const level = await pixels(page, levelPng);
      const menu = await pixels(page, menuPng);
      check(drawnShare(level) > 0.7, "the level's screenshot is drawn across the screen", `${(drawnShare(level) * 100).toFixed(0)} %`);
      check(difference(level, menu) > 20, "the level's screenshot is not the main menu", `mean difference ${difference(level, menu).toFixed(1)}`);
      const tile = await ask(page, { where: "Tiles/Tile -2,1" });
      const around = [tile.x - 60, tile.y - 60, 120, 120];
      check(difference(level, before, around) > 12, "the tower shows on its tile in the screenshot",
            `mean difference there ${difference(level, before, around).toFixed(1)}`);
      check((await sceneOf(page)) === "Level1" && (await field(page, "LevelInterface", "GridUI", "_hasStarted")),
            "the screenshot is of Level 1 with its waves started");

      // The page goes out of sight (another tab, the phone locked): the level pauses, as a
      // window's does when it loses focus. The browser is told so as it tells a page.
      const resume = async (why) => {
        await tap(page, "LevelInterface/PauseMenu/Panel/Resume");
        await until(page, `Resume plays on ${why}`, async () => !(await field(page, "LevelInterface", "GridUI", "_isPaused")));
      };
      if (await field(page, "LevelInterface", "GridUI", "_isPaused")) {
        // The browser's window lost focus on its own (a loaded machine, the driver): the level
        // held itself, as it should. Play on from the pause menu first.
        console.log("  the level was paused already (the window lost focus): resumed from the pause menu");
        await resume("after the window's focus loss");
      }
      must(!(await field(page, "LevelInterface", "GridUI", "_isPaused")), "the level plays before the page is hidden");
      const setHidden = (hidden) => page.evaluate((hidden) => {
        for (const [name, value] of [["hidden", hidden], ["visibilityState", hidden ? "hidden" : "visible"]]) {
          Object.defineProperty(document, name, { value, configurable: true });
        }
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      await frames(page, 5);
      check(await field(page, "LevelInterface", "GridUI", "_isPaused"), "a hidden page pauses the level");
      await setHidden(false);
      await frames(page, 5);
      check(await field(page, "LevelInterface", "GridUI", "_isPaused"), "and it stays paused when the page is seen again");
      await resume("when the player taps it");

      // The waves' first frames: per-frame game time while the fish come in.
      await forgetFrames(page);
      await frames(page, 240);
      figures.level1FrameMs = await frameFigures(page);
      figures.heapBytes = await page.evaluate(() => window.Module.HEAP8.buffer.byteLength);

      // Reload: the story seen is kept by the browser, so the level select opens without it.
      await page.reload();
      await waitForGame(page);
      await tap(page, "Menu/Buttons/Play");
      await until(page, "the level select opens after the reload", async () => (await sceneOf(page)) === "LevelSelect");
      check((await field(page, "LevelSelect/Strip", "LevelSelectScreen", "_showStory")) === false,
            "after a reload the story already seen stays away (the progress kept)");
      await context.close();
    }
    await pageAroundTheGame(browser, url);
    await measureHeaviest(browser, url, figures);
    // A smaller screen, for the pictures and the layout: 1280 x 720, one device pixel to a CSS one.
    {
      const { context, page } = await openPage(browser, url, 1280, 720, 1);
      await page.goto(url);
      await waitForGame(page);
      await frames(page, 30);
      await page.screenshot({ path: join(out, "web_menu_1280x720.png") });
      await intoLevel1(page);
      await buildAndStart(page);
      await frames(page, 60);
      const level = await pixels(page, await page.screenshot({ path: join(out, "web_level1_1280x720.png") }));
      check(drawnShare(level) > 0.7, "at 1280 x 720 the level is drawn across the screen", `${(drawnShare(level) * 100).toFixed(0)} %`);
      await context.close();
    }
  } catch (error) {
    if (!(error instanceof Stop)) {
      check(false, "the test ran to its end", error.stack || String(error));
    } else if (!error.counted) {
      check(false, error.message);
    }
  } finally {
    await browser.close();
    server.close();
  }
  await writeFile(join(out, "web_figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`figures: ${JSON.stringify(figures)}`);
  console.log(failures === 0 ? "browser test: passed" : `browser test: ${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
}

await main();
