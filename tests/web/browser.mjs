// A headless Chromium driven over the DevTools protocol on a pipe (no npm package, no
// port), and a PNG reader for its screenshots and tsvrender's pictures.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const path = execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
      if (path && existsSync(path)) return path;
    } catch {}
  }
  return null;
}

export async function launch(executable, { width = 640, height = 480 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tsv-chromium-'));
  const child = spawn(
    executable,
    [
      '--headless=new', '--no-sandbox', '--user-data-dir=' + profile, '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader', '--hide-scrollbars', '--remote-debugging-pipe',
      '--no-first-run', '--no-default-browser-check', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      '--window-size=' + width + ',' + height, 'about:blank',
    ],
    // its own process group, so that closing ends its renderer and GPU processes too
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], detached: true }
  );
  const out = child.stdio[3], inp = child.stdio[4];
  let nextId = 1, buffer = '';
  const pending = new Map(), listeners = [];
  inp.on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const msg = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (msg.id && pending.has(msg.id)) {
        const { resolve, reject } = pending.get(msg.id);
        pending.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message));
        else resolve(msg.result);
      } else for (const l of listeners) l(msg);
    }
  });
  const send = (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      out.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  // Tabs the page opens (window.open): every address each has shown, and whether it can
  // reach the page that opened it.
  const opened = new Map(), before = new Set([targetId]);
  listeners.push((msg) => {
    if (msg.sessionId || !/^Target\.target(Created|InfoChanged)$/.test(msg.method)) return;
    const t = msg.params.targetInfo;
    if (t.type !== 'page' || before.has(t.targetId)) return;
    const seen = opened.get(t.targetId) || { targetId: t.targetId, urls: [] };
    if (!seen.urls.includes(t.url)) seen.urls.push(t.url);
    seen.canAccessOpener = t.canAccessOpener;
    opened.set(t.targetId, seen);
  });
  const { targetInfos } = await send('Target.getTargets');
  for (const t of targetInfos) before.add(t.targetId);
  await send('Target.setDiscoverTargets', { discover: true });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  const outside = [];
  listeners.push((msg) => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === 'Fetch.requestPaused') {
      const { requestId, request } = msg.params;
      if (/^(file|data|blob):/.test(request.url)) page('Fetch.continueRequest', { requestId }).catch(() => {});
      else {
        outside.push(request.url);
        page('Fetch.failRequest', { requestId, errorReason: 'InternetDisconnected' }).catch(() => {});
      }
    }
  });
  await page('Page.enable');
  await page('Runtime.enable');
  // Every request outside the folder fails and is recorded: the page must need none.
  await page('Fetch.enable', { patterns: [{ urlPattern: '*' }] });
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });

  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  };
  const until = async (expression, what, ms = 90000) => {
    const end = Date.now() + ms;
    for (;;) {
      let v;
      try {
        v = await evaluate(expression);
      } catch {}
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  return {
    outside,
    evaluate,
    until,
    opened: () => [...opened.values()],
    async closeOpened() {
      for (const id of opened.keys()) {
        before.add(id);
        await send('Target.closeTarget', { targetId: id }).catch(() => {});
      }
      opened.clear();
    },
    async open(url) {
      await page('Page.navigate', { url });
      await until('document.body && document.body.dataset.painted === "1" && location.href === ' + JSON.stringify(url.split('#')[0]) + ' + location.hash', 'the first paint of ' + url);
      // two frames more, so that the picture on screen is the finished one
      await evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))');
    },
    async waitPainted(what) {
      await until('document.body && document.body.dataset.painted === "1"', what);
      await evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))');
    },
    async screenshotPng() {
      const { data } = await page('Page.captureScreenshot', { format: 'png' });
      return Buffer.from(data, 'base64');
    },
    async screenshot() {
      const { data } = await page('Page.captureScreenshot', { format: 'png' });
      return readPng(Buffer.from(data, 'base64'));
    },
    mouse: (type, x, y, extra = {}) => page('Input.dispatchMouseEvent', { type, x, y, button: 'none', ...extra }),
    async click(x, y) {
      await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      await page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
      await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
    },
    key: (key, code, keyCode) =>
      page('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode }).then(() =>
        page('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode })
      ),
    async close() {
      try {
        await send('Browser.close');
      } catch {}
      const gone = new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {}
      await Promise.race([gone, new Promise((r) => setTimeout(r, 5000))]);
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
      } catch (e) {
        console.log('note: the browser profile ' + profile + ' stays: ' + e.message);
      }
    },
  };
}

// 8-bit RGB or RGBA, not interlaced: what Chromium and tsvrender write. Returns RGB.
export function readPng(bytes) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at), name = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + len);
    if (name === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error('unsupported PNG');
    } else if (name === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const rgb = new Uint8Array(width * height * 3), prev = new Uint8Array(stride), cur = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = line[i];
      if (f === 1) p += a;
      else if (f === 2) p += b;
      else if (f === 3) p += (a + b) >> 1;
      else if (f === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = p & 255;
    }
    for (let x = 0; x < width; ++x) for (let k = 0; k < 3; ++k) rgb[(y * width + x) * 3 + k] = cur[x * bpp + k];
    prev.set(cur);
  }
  return { width, height, rgb };
}
