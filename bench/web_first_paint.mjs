// Opens an exported page in headless Chromium and reports the first paint of a view (a
// fresh browser per view: nothing decoded before), the renderer and any WebGL error.
// usage: node web_first_paint.mjs PAGE.html
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';
import { findChromium, launch } from '../tests/web/browser.mjs';

for (const view of ['az=0&el=0&fov=60', 'az=200&el=-10&fov=45']) {
  const browser = await launch(findChromium(), { width: 1280, height: 720 });
  try {
    await browser.open(pathToFileURL(resolve(process.argv[2])).href + '#' + view + '&still=1');
    const s = await browser.evaluate(
      '({ ms: TSV.state.firstPaintMs, r: TSV.state.renderer, e: TSV.state.errors, n: TSV.state.P.panorama.cols * TSV.state.P.panorama.rows })'
    );
    console.log(`${view}: first paint ${s.ms.toFixed(0)} ms (${s.r}, ${s.n} tiles), errors ${JSON.stringify(s.e)}`);
  } finally {
    await browser.close();
  }
}
