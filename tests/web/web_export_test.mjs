// The exported demo in a real browser against tsvrender's own renders of the same views:
// pictures, clamps, hot areas under the pointer, following a link, the highlight, sprites,
// the canvas fallback, many tiles, and no request outside the folder.
// usage: node web_export_test.mjs TSVRENDER TSVDEMO WORKDIR   (exit 77: no browser here)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { findChromium, launch, readPng } from './browser.mjs';

const [tsvrender, tsvdemo, work] = process.argv.slice(2);
const chromium = findChromium();
if (!chromium) {
  console.log('no Chromium on this machine: skipped');
  process.exit(77);
}
const W = 640, H = 480;
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const demo = join(work, 'demo');
execFileSync(tsvdemo, [demo], { stdio: 'ignore' });
const tool = (...args) => execFileSync(tsvrender, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
const site = join(work, 'site'), sphere = join(work, 'sphere'), tiled = join(work, 'tiled');
tool('export', join(demo, 'demo.pan'), '-o', site, '--follow');
tool('export', join(demo, 'cube.pan'), '--sphere', '-o', sphere);
tool('export', join(demo, 'demo.pan'), '-o', tiled, '--tile', '256');
// The demo with pillar 2 naming an outside page and pillar 7 a javascript: address.
const outsidePage = 'https://tessaview.invalid/about.html';
writeFileSync(
  join(demo, 'addresses.pan'),
  readFileSync(join(demo, 'demo.pan'), 'utf8')
    .replace('link_value 2 about.html', 'link_value 2 ' + outsidePage)
    .replace('link_value 7 cube.pan', 'link_value 7 javascript:alert(1)//x.htm')
);
const addresses = join(work, 'addresses');
const addressesRun = spawnSync(tsvrender, ['export', join(demo, 'addresses.pan'), '-o', addresses], { encoding: 'utf8' });
const pageOf = (dir) => pathToFileURL(join(dir, 'index.html')).href;

let failures = 0;
const check = (ok, what) => {
  if (!ok) {
    failures++;
    console.log('FAIL ' + what);
  } else console.log('ok   ' + what);
};

function kernelView({ file, az, el, fov, twist, sphere: isSphere, sprites, time, highlight }) {
  const out = join(work, 'kernel.png');
  const args = ['render', file, '--az', String(az), '--el', String(el), '--fov', String(fov), '--size', W + 'x' + H, '-o', out];
  if (isSphere) args.push('--sphere', '--twist', String(twist || 0));
  if (sprites) args.push('--sprites', '--time', String(time));
  if (highlight) args.push('--highlight');
  const angles = JSON.parse(tool(...args).trim().split('\n').pop());
  return { picture: readPng(readFileSync(out)), angles };
}
// Mean absolute difference per channel of b shifted by (dx, dy) against a.
function mad(a, b, dx = 0, dy = 0) {
  let sum = 0, n = 0;
  for (let y = 2; y < H - 2; ++y)
    for (let x = 2; x < W - 2; ++x) {
      const i = (y * W + x) * 3, j = ((y + dy) * W + x + dx) * 3;
      for (let k = 0; k < 3; ++k) sum += Math.abs(a.rgb[i + k] - b.rgb[j + k]);
      n += 3;
    }
  return sum / n;
}
function compare(name, got, want) {
  const d = mad(got, want);
  check(d < 3, `${name}: mean difference ${d.toFixed(2)} per channel`);
  // Geometry: the unshifted picture matches better than any picture moved by a pixel.
  let best = [0, 0, d];
  for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
    const e = mad(got, want, dx, dy);
    if (e < best[2]) best = [dx, dy, e];
  }
  check(best[0] === 0 && best[1] === 0, `${name}: no row or column shifted (best shift ${best[0]},${best[1]})`);
}
const fragment = (v) =>
  '#az=' + v.az + '&el=' + v.el + '&fov=' + v.fov + (v.twist ? '&twist=' + v.twist : '') + '&still=1' +
  (v.sprites ? '&time=' + v.time : '&time=0') + (v.canvas ? '&canvas2d=1' : '');

const browser = await launch(chromium, { width: W, height: H });
try {
  const cyl = join(demo, 'demo.pan'), partial = join(demo, 'partial.pan'), cube = join(demo, 'cube.pan');
  const views = [
    { name: 'cylinder', dir: site, file: cyl, az: 30, el: 0, fov: 60 },
    { name: 'top cap', dir: site, file: cyl, az: 120, el: -70, fov: 90 },
    { name: 'bottom cap', dir: site, file: cyl, az: 250, el: 75, fov: 80 },
    { name: 'partial, clamped at its end', dir: join(site, 'partial'), file: partial, az: 170, el: 0, fov: 60 },
    { name: 'partial, clamped at its start', dir: join(site, 'partial'), file: partial, az: 359, el: 10, fov: 60 },
    { name: 'partial, wider than the panorama', dir: join(site, 'partial'), file: partial, az: 90, el: 0, fov: 100 },
    { name: 'sphere', dir: sphere, file: cube, sphere: true, az: 20, el: -70, fov: 90, twist: 20 },
    { name: 'sphere, looking down', dir: sphere, file: cube, sphere: true, az: 300, el: 85, fov: 70 },
    { name: 'sprites', dir: site, file: cyl, az: 200, el: -20, fov: 60, sprites: true, time: 700 },
    { name: 'many tiles', dir: tiled, file: cyl, az: 100, el: 20, fov: 75 },
    { name: 'canvas fallback', dir: site, file: cyl, az: 30, el: 0, fov: 60, canvas: true },
    { name: 'canvas fallback, sphere', dir: sphere, file: cube, sphere: true, az: 20, el: -70, fov: 90, twist: 20, canvas: true },
  ];
  for (const v of views) {
    await browser.open(pageOf(v.dir) + fragment(v));
    const kernel = kernelView(v);
    compare(v.name, await browser.screenshot(), kernel.picture);
    const st = await browser.evaluate('({ r: TSV.state.renderer, e: TSV.state.errors, a: location.hash })');
    check(st.r === (v.canvas ? 'canvas' : 'webgl2') && st.e.length === 0, `${v.name}: ${st.r} renderer, errors ${JSON.stringify(st.e)}`);
    if (!v.sphere) {
      const q = new URLSearchParams(st.a.slice(1));
      const same = ['azimuth', 'elevation', 'fov'].every((k, i) => Math.abs(parseFloat(q.get(['az', 'el', 'fov'][i])) - kernel.angles[k]) < 0.01);
      check(same, `${v.name}: the view after the clamps is the kernel's (${st.a} against ${JSON.stringify(kernel.angles)})`);
    }
  }

  // The hot area under the pointer is the link that tsvrender picks at that point.
  for (let k = 0; k < 8; ++k) {
    await browser.open(pageOf(site) + fragment({ az: 45 * k, el: 0, fov: 60 }));
    await browser.mouse('mouseMoved', 320, 150);
    await browser.evaluate('new Promise(r => setTimeout(r, 50))');
    const tip = await browser.evaluate('({ hidden: document.getElementById("tip").hidden, text: document.getElementById("tip").textContent, hot: document.getElementById("screen").classList.contains("hot") })');
    const pick = JSON.parse(tool('pick', cyl, '--az', String(45 * k), '--x', '320', '--y', '150', '--size', W + 'x' + H));
    if (pick.linkValue.startsWith('@EXTERNAL'))
      check(tip.hidden && !tip.hot, `pillar ${k + 1}: its command is not exported, so nothing is shown`);
    else check(!tip.hidden && tip.hot && tip.text === pick.linkId + ': ' + pick.linkValue, `pillar ${k + 1}: shows "${tip.text}"`);
  }

  // The highlight lights the kernel's pixels, within a pixel at the edges of the areas.
  const lit = (a, b) => a.rgb.map((v, i) => (i % 3 === 1 && Math.abs(v - b.rgb[i]) > 64 ? 1 : 0)).filter((_, i) => i % 3 === 1);
  const hv = { file: cyl, az: 30, el: 0, fov: 60 };
  await browser.open(pageOf(site) + fragment(hv));
  await browser.mouse('mouseMoved', 600, 470); // off the hot areas: no tooltip in the pictures
  const plain = await browser.screenshot();
  await browser.key('h', 'KeyH', 72);
  await browser.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))');
  const page = lit(await browser.screenshot(), plain);
  const kernel = lit(kernelView({ ...hv, highlight: true }).picture, kernelView(hv).picture);
  let wrong = 0, lights = 0;
  for (let y = 1; y < H - 1; ++y)
    for (let x = 1; x < W - 1; ++x) {
      const i = y * W + x;
      lights += kernel[i];
      if (page[i] === kernel[i]) continue;
      const edge = [i - 1, i + 1, i - W, i + W].some((j) => kernel[j] !== kernel[i]);
      if (!edge) wrong++;
    }
  check(lights > 1000 && wrong === 0, `highlight: ${lights} pixels lit by the kernel, ${wrong} differ away from the edges`);

  // A click on a sprite change animates the sprite; a click on pillar 1 opens the partial panorama.
  await browser.open(pageOf(site) + fragment({ az: 135, el: 0, fov: 60 }));
  const before = await browser.evaluate('TSV.state.P.sprites.find(s => s.name.includes("bird")).azim');
  await browser.click(320, 150);
  const after = await browser.evaluate('TSV.state.P.sprites.find(s => s.name.includes("bird")).azim');
  check(Math.abs(after - before - 15) < 1e-6, `pillar 4 turns the bird by 15 degrees (${before} to ${after})`);
  await browser.open(pageOf(site) + fragment({ az: 0, el: 0, fov: 60 }));
  await browser.click(320, 150);
  await browser.until('location.pathname.endsWith("/partial/index.html")', 'the partial panorama');
  await browser.waitPainted('the partial panorama');
  check(await browser.evaluate('TSV.state.P.source === "partial.pan"'), 'pillar 1 opens the partial panorama');

  // A new address is the view even while sprites redraw every frame: the next frame must
  // not write the old view back over it before the hashchange event.
  await browser.open(pageOf(site) + '#az=10&el=0&fov=60');
  const lost = [];
  for (let az = 20; az <= 200; az += 20) {
    await browser.evaluate(`location.hash = 'az=${az}&el=0&fov=60'`);
    await browser.evaluate('new Promise(r => setTimeout(r, 100))');
    const got = await browser.evaluate('TSV.state.view.azimuth');
    if (Math.abs(got - az) > 0.01) lost.push(az + ' became ' + got);
  }
  check(lost.length === 0, `the address sets the view of an animated page (${JSON.stringify(lost)})`);

  // Pages open in a tab of their own that cannot reach the viewer; music, which browsers
  // cannot play, and addresses other than http and https open nothing.
  check(addressesRun.status === 0 && /link 7: the address "javascript:[^"]*" is left out/.test(addressesRun.stderr), `the export says it left the javascript: address out: ${addressesRun.stderr}`);
  check(!readFileSync(join(addresses, 'panorama.js'), 'utf8').includes('javascript:'), 'the javascript: address is not in the exported data');
  const follows = [
    { dir: addresses, pillar: 2, url: outsidePage },
    { dir: addresses, pillar: 7, url: null, tip: null },
    { dir: site, pillar: 2, url: pathToFileURL(join(site, 'media', 'about.html')).href },
    { dir: site, pillar: 3, url: null, tip: '3: tune.mid' },
  ];
  const waitOpened = async (url) => {
    for (const end = Date.now() + 10000; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
      const tab = browser.opened().find((t) => t.urls.includes(url));
      if (tab) return tab;
    }
    return null;
  };
  for (const f of follows) {
    const what = `${f.dir === site ? 'demo' : 'addresses'} pillar ${f.pillar}`;
    await browser.open(pageOf(f.dir) + fragment({ az: 45 * (f.pillar - 1), el: 0, fov: 60 }));
    await browser.click(320, 150);
    if (f.url) {
      const tab = await waitOpened(f.url);
      check(tab && tab.canAccessOpener === false, `${what} opens ${f.url} in a tab without its opener (${JSON.stringify(browser.opened())})`);
    } else {
      await browser.evaluate('new Promise(r => setTimeout(r, 500))');
      check(browser.opened().length === 0, `${what} opens no tab (${JSON.stringify(browser.opened())})`);
      const tip = await browser.evaluate('document.getElementById("tip").hidden ? null : document.getElementById("tip").textContent');
      check(tip === f.tip, `${what} shows ${JSON.stringify(f.tip)} (${JSON.stringify(tip)})`);
    }
    await browser.closeOpened();
  }

  check(browser.outside.length === 0, `nothing fetched from outside the folder ${JSON.stringify(browser.outside)}`);
} catch (e) {
  failures++;
  console.log('FAIL ' + (e.stack || e));
} finally {
  await browser.close();
}
process.exit(failures ? 1 : 0);
