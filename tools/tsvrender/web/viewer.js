/* Tessaview web viewer: shows an exported panorama as the kernel renders it (cylinder with
 * caps and partial-panorama clamps, or sphere), with hot areas, highlight and sprites.
 * WebGL 2 when the browser has it, else a 2-D canvas doing the same mapping on the CPU.
 * Everything it loads comes from its own folder: assets/NAME.js scripts carrying data URIs,
 * which also work from file:// where pictures beside the page cannot become textures. */
(function () {
  'use strict';

  const DEG = Math.PI / 180, RAD = 180 / Math.PI;
  const BIG = 2 ** 52;
  const TSV = (window.TSV = window.TSV || {});

  // ---- assets ------------------------------------------------------------------------
  const waiting = new Map();
  TSV.asset = function (name, uri) {
    const w = waiting.get(name);
    if (w) {
      waiting.delete(name);
      w(uri);
    }
  };
  function asset(name) {
    return new Promise((resolve, reject) => {
      waiting.set(name, resolve);
      const s = document.createElement('script');
      s.src = 'assets/' + name + '.js';
      s.onload = () => s.remove();
      s.onerror = () => {
        s.remove();
        waiting.delete(name);
        reject(new Error('missing assets/' + name + '.js'));
      };
      document.head.appendChild(s);
    });
  }
  // Decoded off the main thread and without colour management: link ids and depths are
  // bytes that must arrive unchanged.
  function picture(name) {
    return asset(name)
      .then((uri) => fetch(uri))
      .then((r) => r.blob())
      .then((blob) => createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' }))
      .catch((e) => {
        throw new Error('cannot decode ' + name + ': ' + e.message);
      });
  }
  function pixelsOf(img) {
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d', { willReadFrequently: true });
    g.drawImage(img, 0, 0);
    return g.getImageData(0, 0, img.width, img.height).data;
  }

  // ---- the view record and navigation -------------------------------------------------
  function wrap(a) {
    if (a < 0) a += 360;
    else if (a >= 360) a -= 360;
    return a;
  }
  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);
  function frameFrom(view) {
    const a = view.azimuth * DEG, e = view.elevation * DEG;
    view.dir = [Math.cos(e) * Math.cos(a), Math.cos(e) * Math.sin(a), Math.sin(e)];
    view.down = [-Math.sin(e) * Math.cos(a), -Math.sin(e) * Math.sin(a), Math.cos(e)];
    view.right = [-Math.sin(a), Math.cos(a), 0];
  }
  const mix = (p, a, q, b) => [p * a[0] + q * b[0], p * a[1] + q * b[1], p * a[2] + q * b[2]];
  const nav = {
    rightLeft(v, t) {
      v.azimuth = wrap(v.azimuth + t);
      if (v.sphere) {
        const c = Math.cos(t * DEG), s = Math.sin(t * DEG), d = v.dir, r = v.right;
        v.dir = mix(c, d, s, r);
        v.right = mix(c, r, -s, d);
      }
    },
    upDown(v, t) {
      v.elevation = clamp(v.elevation - t, -89, 89);
      if (v.sphere) {
        const c = Math.cos(t * DEG), s = Math.sin(t * DEG), d = v.dir, w = v.down;
        v.dir = mix(c, d, -s, w);
        v.down = mix(c, w, s, d);
      }
    },
    twist(v, t) {
      if (!v.sphere) return;
      const c = Math.cos(t * DEG), s = Math.sin(t * DEG), w = v.down, r = v.right;
      v.down = mix(c, w, s, r);
      v.right = mix(c, r, -s, w);
    },
    level(v) {
      if (v.sphere) {
        const s = v.right[2];
        let c = Math.sqrt(Math.max(0, 1 - s * s));
        if (v.down[2] < 0) c = -c;
        const w = v.down, r = v.right;
        v.right = mix(c, r, -s, w);
        v.down = mix(c, w, s, r);
      }
      v.elevation = 0;
    },
    inOut(v, f) {
      v.fov = clamp(f >= 0 ? v.fov * (1 + f) : v.fov / (1 - f), 15, 100);
    },
    angles(v) {
      // azimuth, elevation, twist of a sphere view, read off its frame
      if (!v.sphere) return [v.azimuth, v.elevation, 0];
      const d = v.dir, s = v.right[2];
      let az = d[0] === 0 && d[1] === 0 ? 0 : Math.atan2(d[1], d[0]) * RAD;
      if (az < 0) az += 360;
      let c = Math.sqrt(Math.max(0, 1 - s * s));
      if (v.down[2] < 0) c = -c;
      return [az, Math.asin(clamp(d[2], -1, 1)) * RAD, Math.atan2(s, c) * RAD];
    },
  };

  // ---- cylinder geometry: the kernel's set-up, clamps and column walks ------------------
  function truncClamp(x, lo, hi) {
    if (!(x >= lo)) return lo;
    if (x >= hi) return hi;
    return Math.trunc(x);
  }
  function cylGeometry(P, view, W, H) {
    const pan = P.panorama, N = pan.width, M = pan.height;
    const g = { W, H, N, M, top: !!P.top, bottom: !!P.bottom };
    let fov = view.fov;
    let az = view.azimuth % 360;
    if (az < 0) az += 360;
    if (az >= 360) az = 0;
    g.r = N * 0.15915494309189535;
    if (P.maxAngle > 0) {
      g.r *= 360 / P.maxAngle;
      if (fov > P.maxAngle) {
        fov = P.maxAngle;
        az = P.maxAngle / 2;
      } else {
        const h = fov / 2;
        if (az > P.maxAngle - h) az = P.maxAngle + 360 < 2 * az ? h : P.maxAngle - h;
        else if (az < h) az = h;
      }
    }
    view.fov = fov;
    view.azimuth = az;
    let T = Math.tan(fov * 0.008726646259971648);
    const steps = () => {
      g.d = (2 * T) / W;
      g.dr = g.d * g.r;
    };
    steps();
    g.azimuth = az * DEG;
    let V = M;
    if (P.validHeight > 0 && P.validHeight < V) V = P.validHeight;
    const Vh = V / 2, L = Math.max(2 * g.r, Vh);
    const elevation = clamp(view.elevation, -89, 89);
    let o = g.r * Math.tan(elevation * DEG);
    let hv = (H * g.dr) / 2;
    const Lt = g.top ? L : Vh, Lb = g.bottom ? L : Vh, same = g.top === g.bottom;
    const o0 = o;
    if (hv - o > Lt) {
      o = hv - Lt;
      if (hv + o > Lb) {
        if (same) o = 0;
        else if (g.bottom) o = Lb - hv;
      }
    } else if (hv + o > Lb) {
      o = Lb - hv;
      if (hv - o > Lt) {
        if (same) o = 0;
        else if (g.top) o = hv - Lt;
      }
    }
    view.elevation = o !== o0 ? Math.atan2(o, g.r) * RAD : elevation;
    if (!g.top && hv - o > Vh) {
      T *= Vh / (hv - o);
      view.fov = Math.atan(T) * 114.59155902616465;
      steps();
      hv = (H * g.dr) / 2;
    }
    if (!g.bottom && hv + o > Vh) {
      T *= Vh / (hv + o);
      view.fov = Math.atan(T) * 114.59155902616465;
      steps();
      hv = (H * g.dr) / 2;
    }
    g.T = T;
    g.a = hv - o;
    const side = P.sideAngle * 0.008726646259971648 - Math.PI / 2;
    g.psiTop = side + P.topAngle * DEG;
    g.psiBottom = side + P.bottomAngle * DEG;

    // Per output column: stored row, the walk through the panorama, cosine and azimuth.
    g.row = new Int32Array(W);
    g.above = new Int32Array(W);
    g.count = new Int32Array(W);
    g.v = new Int32Array(W);
    g.dv = new Int32Array(W);
    g.c = new Float32Array(W);
    g.phi = new Float32Array(W);
    const pairs = ((W - 1) >> 1) + 1, limit = M * 65536;
    for (let x = 0; x < W; ++x) {
      const left = x < pairs, k = left ? x : W - 1 - x;
      const theta = Math.atan(-T + k * g.d), c = Math.cos(theta);
      const phi = left || k === x ? g.azimuth + theta : g.azimuth - theta;
      let i = truncClamp(Math.floor(phi * g.r), -BIG, BIG);
      if (i < 0) i += N;
      else if (i >= N) i -= N;
      const v0 = truncClamp((M / 2 - c * g.a) * 65536, -BIG, BIG);
      const dv = truncClamp(c * g.dr * 65536, 0, 2 ** 40);
      let above = 0;
      if (v0 < 0) above = dv > 0 ? Math.floor((-v0 + dv - 1) / dv) : H;
      above = Math.min(above, H);
      const v = v0 + above * dv;
      let count = 0;
      if (above < H && v >= 0 && v < limit)
        count = dv > 0 ? Math.min(H - above, Math.floor((limit - 1 - v) / dv) + 1) : H - above;
      g.row[x] = clamp(i, 0, N - 1);
      g.above[x] = above;
      g.count[x] = count;
      g.v[x] = count > 0 ? v : 0;
      g.dv[x] = dv;
      g.c[x] = c;
      g.phi[x] = phi;
    }
    return g;
  }

  // ---- sprites: the frame for a time and the place in the view --------------------------
  function spriteFrameAt(s, timeMs) {
    const n = s.nFrames > 1 ? s.nFrames : 1;
    let group = s.tSteps > 0 ? s.tSteps : s.xSteps;
    if (group < 1 || group > n) group = n;
    let e = Math.floor(timeMs * s.rate * 0.001);
    if (!isFinite(e) || Math.abs(e) >= 1e9) e = -1;
    const start = s.curFrame >= 0 && s.curFrame < n ? Math.floor(s.curFrame / group) * group : 0;
    if (e >= group || e < 0) {
      switch (s.behavior % 100) {
        case 0:
          break;
        case 1:
          e = group - 1;
          break;
        case 2:
          e = e < 0 ? 0 : e % group;
          break;
        case 3: {
          const period = 2 * group - 2;
          e = period > 0 && e >= 0 ? e % period : 0;
          if (e >= group) e = period - e;
          break;
        }
        default:
          e = 0;
      }
    }
    const frame = start + (e < 0 ? 0 : e);
    return frame > n - 1 ? n - 1 : frame;
  }
  function xyFromAE(az, el, view, W, H) {
    let d = az - view.azimuth;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    if (Math.trunc(Math.abs(d)) > 90) return null;
    const f = W / 2 / Math.tan(view.fov * 0.008726646259971648);
    return {
      x: Math.trunc(W / 2 + f * Math.tan(d * DEG)),
      y: Math.trunc(H / 2 + f * (Math.tan(el * DEG) / Math.cos(d * DEG) - Math.tan(view.elevation * DEG))),
      dAz: d,
    };
  }
  // Where and how large each sprite is drawn now: the rectangle of the view it covers.
  function spritePlacements(P, view, W, H, now) {
    const out = [];
    for (const s of P.sprites) {
      if (!s.ready || s.dist < 0) continue;
      const frameRows = Math.floor(s.width / (s.nFrames > 1 ? s.nFrames : 1));
      if (frameRows < 1) continue;
      let x, y, dAz = 0;
      if (s.behavior >= 100) {
        x = Math.trunc(s.azim);
        y = Math.trunc(s.negElev);
      } else {
        const p = xyFromAE(s.azim, s.negElev, view, W, H);
        if (!p) continue;
        x = p.x;
        y = p.y;
        dAz = p.dAz;
      }
      let scale = s.behavior < 200 ? (s.size * H * 0.5) / view.fov : (s.size * H) / 120;
      if (s.behavior < 100) scale /= Math.cos(dAz * DEG);
      if (!(scale > 0) || !isFinite(scale)) continue;
      const halfX = Math.min(1e9, Math.trunc((scale * frameRows) / 2));
      const halfY = Math.min(1e9, Math.trunc((scale * s.height) / 2));
      const rowStart = H - y - halfY;
      out.push({
        s,
        scale,
        frame: spriteFrameAt(s, now - s.t0),
        frameRows,
        xStart: x - halfX,
        x0: Math.max(0, x - halfX),
        x1: Math.min(W, x + halfX),
        rowStart,
        r0: Math.max(0, rowStart),
        r1: Math.min(H, rowStart + 2 * halfY),
        depth: Math.trunc(s.dist > 255 ? 255 : s.dist),
      });
    }
    return out;
  }

  // ---- links ----------------------------------------------------------------------------
  function spriteChange(P, text, now) {
    const at = text.indexOf('ID=');
    if (at < 0) return false;
    const rest = text.slice(at + 3);
    const id = rest.split(' ')[0];
    const s = P.sprites.find((k) => k.name && k.name.indexOf(id) >= 0);
    if (!s) return false;
    const tail = rest.slice(id.length);
    const num = (key) => {
      const m = new RegExp('(^|\\s)(d?)' + key + '=(-?[0-9.]+)').exec(tail);
      return m ? { rel: m[2] === 'd', v: parseFloat(m[3]) } : null;
    };
    let k;
    if ((k = num('Azim'))) s.azim = wrap(k.v + (k.rel ? s.azim : 0));
    if ((k = num('Elev'))) s.negElev = clamp(k.v + (k.rel ? s.negElev : 0), -90, 90);
    if ((k = num('Size'))) {
      const v = k.v + (k.rel ? s.size : 0);
      if (v > 0) s.size = v;
    }
    if ((k = num('Rate'))) {
      const v = k.v + (k.rel ? s.rate : 0);
      if (v >= 0) s.rate = v;
    }
    if ((k = num('Time')) && k.v >= 0) s.t0 = now - k.v;
    return true;
  }

  // ---- WebGL 2 renderer ------------------------------------------------------------------
  const VERT = `#version 300 es
in vec2 corner; uniform vec4 rect; uniform vec2 size;
void main() { vec2 p = mix(rect.xy, rect.zw, corner) / size * 2.0 - 1.0; gl_Position = vec4(p, 0, 1); }`;
  const HEAD = `#version 300 es
precision highp float; precision highp int; precision highp sampler2DArray; precision highp isampler2D;
`;
  const CYL = HEAD + `
uniform isampler2D colInt; uniform sampler2D colFloat; uniform sampler2D flags;
uniform sampler2DArray panC, panA, topC, topA, botC, botA;
uniform int H, M, tile, highlight, panDepth;
uniform int hasTop, hasBot, topTile, topCols, botTile, botCols, topDepth, botDepth, topLink, botLink;
uniform vec4 topGeo, botGeo; uniform float a, dr, psiTop, psiBot;
layout(location = 0) out vec4 color; layout(location = 1) out vec4 aux;
ivec3 at(int x, int y, int t, int c) { return ivec3(x % t, y % t, (y / t) * c + x / t); }
int trunci(float v, int hi) { return int(clamp(v, 0.0, float(hi))); }
void cap(int x, int j, bool below, vec4 geo, float psi, int t, int c, bool depth, int link,
         sampler2DArray C, sampler2DArray A) {
  float cosc = texelFetch(colFloat, ivec2(x, 0), 0).x, phi = texelFetch(colFloat, ivec2(x, 0), 0).y;
  float y = -a + float(j) * dr, rho = (float(M) / 2.0) / (cosc * abs(y));
  float p = phi - psi, along = geo.x * rho * sin(p);
  int pos = trunci(below ? geo.x - along : geo.x + along, int(geo.z) - 1);
  int row = trunci(geo.y - geo.x * rho * cos(p), int(geo.w) - 1);
  ivec3 k = at(row, pos, t, c);
  color = vec4(texelFetch(C, k, 0).rgb, 1.0);
  aux = vec4(float(link) / 255.0, depth ? texelFetch(A, k, 0).g : 0.0, 0.0, 1.0);
}
void main() {
  int x = int(gl_FragCoord.x), j = H - 1 - int(gl_FragCoord.y);
  ivec4 w = texelFetch(colInt, ivec2(x, 0), 0);
  int above = w.y, count = w.z;
  if (j >= above && j < above + count) {
    int dv = texelFetch(colInt, ivec2(x, 1), 0).x;
    int m = (w.w + (j - above) * dv) >> 16;
    ivec3 k = ivec3(w.x % tile, m % tile, m / tile); // the layers of this tile column
    vec4 c = texelFetch(panC, k, 0), ax = texelFetch(panA, k, 0);
    int link = int(ax.r * 255.0 + 0.5);
    if (highlight != 0 && texelFetch(flags, ivec2(link, 0), 0).r > 0.5)
      c.g = mod(floor(c.g * 255.0 + 0.5) + 128.0, 256.0) / 255.0;
    color = vec4(c.rgb, 1.0);
    aux = vec4(ax.r, panDepth != 0 ? ax.g : 0.0, 0.0, 1.0);
  } else if (j < above && hasTop != 0) {
    cap(x, j, false, topGeo, psiTop, topTile, topCols, topDepth != 0, topLink, topC, topA);
  } else if (j >= above + count && hasBot != 0) {
    cap(x, j, true, botGeo, psiBot, botTile, botCols, botDepth != 0, botLink, botC, botA);
  } else {
    color = vec4(0, 0, 0, 1);
    aux = vec4(0);
  }
}`;
  const SPH = HEAD + `
uniform sampler2DArray faceC, faceA, linkT;
uniform int H, n, hasDepth, hasLinks, linkTile, linkCols, Wl, Hl, topLink, botLink;
uniform vec3 start, R, D; uniform float linkK, maxAngle;
layout(location = 0) out vec4 color; layout(location = 1) out vec4 aux;
void main() {
  int c = int(gl_FragCoord.x), r = H - 1 - int(gl_FragCoord.y);
  vec3 v = start + float(c) * R + float(r) * D;
  int oct = (v.z >= 0.0 ? 0 : 4) + (v.x >= 0.0 ? (v.y >= 0.0 ? 0 : 3) : (v.y >= 0.0 ? 1 : 2));
  float L = abs(v.x) + abs(v.y) + abs(v.z);
  int i = int((abs(v.x) + abs(v.y)) / L * float(n - 1)), jj = int(abs(v.y) / L * float(n - 1));
  jj = min(jj, i);
  color = vec4(texelFetch(faceC, ivec3(jj, i, oct), 0).rgb, 1.0);
  float depth = hasDepth != 0 ? texelFetch(faceA, ivec3(jj, i, oct), 0).g : 0.0;
  int link = 0;
  if (hasLinks != 0) {
    float h = length(v.xy);
    float t = h > 0.0 ? v.z / h : (v.z > 0.0 ? 1e9 : -1e9);
    int iv = int(clamp((float(Wl) + float(Hl) * t / 3.141592653589793 * linkK) / 2.0, -1.0, float(Wl)));
    if (iv < 0) link = topLink;
    else if (iv >= Wl) link = botLink;
    else {
      float az = (v.x == 0.0 && v.y == 0.0) ? 0.0 : degrees(atan(v.y, v.x));
      if (az < 0.0) az += 360.0;
      int ia = min(int(float(Hl - 1) * az / maxAngle), Hl - 1);
      link = int(texelFetch(linkT, ivec3(ia % linkTile, iv % linkTile,
                 (iv / linkTile) * linkCols + ia / linkTile), 0).r * 255.0 + 0.5);
    }
  }
  aux = vec4(float(link) / 255.0, depth, 0.0, 1.0);
}`;
  const COPY = HEAD + `
uniform sampler2D src; out vec4 color;
void main() { color = texelFetch(src, ivec2(gl_FragCoord.xy), 0); }`;
  const SPRITE = HEAD + `
uniform sampler2D strip, view, viewAux;
uniform float scale; uniform int xStart, rowStart, frameRows, frameX, rows, spriteDepth, hasDepth;
uniform int viewDepth, above, below, dstKeyed, mapped; uniform vec3 lo, hi;
out vec4 color;
bool inKeys(vec3 c) { c = floor(c * 255.0 + 0.5); return all(greaterThanEqual(c, lo)) && all(lessThanEqual(c, hi)); }
void main() {
  int x = int(gl_FragCoord.x), row = int(gl_FragCoord.y);
  int srow = min(int(float(x - xStart) / scale), frameRows - 1);
  int pos = clamp(rows - 1 - int(float(row - rowStart) / scale), 0, rows - 1);
  vec4 c = texelFetch(strip, ivec2(frameX + srow, pos), 0), m = texelFetch(strip, ivec2(frameX + srow, pos + rows), 0);
  if (viewDepth != 0) {
    int d = hasDepth != 0 ? int(m.g * 255.0 + 0.5) : spriteDepth;
    if (int(texelFetch(viewAux, ivec2(x, row), 0).g * 255.0 + 0.5) >= d) discard;
  }
  if (m.r < 0.5 || (above == 0 && below == 0)) discard;
  vec4 dst = texelFetch(view, ivec2(x, row), 0);
  if (below != 0 && !(dstKeyed != 0 && inKeys(dst.rgb))) discard;
  vec3 o = c.rgb;
  if (mapped != 0) { o = floor(o * 255.0 + 0.5); o = (o - floor(o / 4.0)) / 255.0; }
  color = vec4(o, 1.0);
}`;

  function makeGL(canvas) {
    const gl = canvas.getContext('webgl2', { antialias: false, preserveDrawingBuffer: true, alpha: false });
    if (!gl) return null;
    const compile = (vs, fs) => {
      const p = gl.createProgram();
      for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
        const s = gl.createShader(type);
        gl.shaderSource(s, src);
        gl.compileShader(s);
        if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
        gl.attachShader(p, s);
      }
      gl.bindAttribLocation(p, 0, 'corner');
      gl.linkProgram(p);
      if (!gl.getProgramParameter(p, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(p));
      const u = {};
      const n = gl.getProgramParameter(p, gl.ACTIVE_UNIFORMS);
      for (let i = 0; i < n; ++i) {
        const name = gl.getActiveUniform(p, i).name;
        u[name] = gl.getUniformLocation(p, name);
      }
      return { p, u };
    };
    const R = { gl, kind: 'webgl2' };
    R.cyl = compile(VERT, CYL);
    R.sph = compile(VERT, SPH);
    R.copy = compile(VERT, COPY);
    R.sprite = compile(VERT, SPRITE);
    const quad = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, quad);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    // Link ids and depths travel in the pictures' bytes: no colour management on upload.
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    R.maxLayers = gl.getParameter(gl.MAX_ARRAY_TEXTURE_LAYERS);
    R.maxSize = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    return R;
  }
  function tex2D(gl, w, h, internal, format, type, data) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texImage2D(gl.TEXTURE_2D, 0, internal, w, h, 0, format, type, data);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    return t;
  }
  // A tiled plane as one texture array: tile (tx, ty) is layer ty * cols + tx.
  function texArray(gl, tile, layers) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D_ARRAY, t);
    gl.texStorage3D(gl.TEXTURE_2D_ARRAY, 1, gl.RGBA8, tile, tile, Math.max(1, layers));
    gl.texParameteri(gl.TEXTURE_2D_ARRAY, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D_ARRAY, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    return t;
  }

  // ---- the viewer -------------------------------------------------------------------------
  TSV.panorama = function (P) {
    const canvas = document.getElementById('screen'), tip = document.getElementById('tip');
    const state = {
      P,
      view: { fov: 60, azimuth: 0, elevation: 0, sphere: P.mode === 'sphere' },
      highlight: false,
      W: 2,
      H: 2,
      start: performance.now(),
      errors: [],
      firstPaintMs: null,
    };
    TSV.state = state;
    frameFrom(state.view);
    readFragment(state);
    state.hash = location.hash;
    if (/(^|[#&])still=1/.test(location.hash)) document.body.classList.add('still');
    // time=MS stops the sprites' clock at that moment (for stills of a given instant)
    const frozen = /(^|[#&])time=([0-9.]+)/.exec(location.hash);
    state.clock = frozen ? parseFloat(frozen[2]) : null;
    for (const s of P.sprites) s.t0 = state.start;

    let R = null;
    try {
      if (!/(^|[#&])canvas2d=1/.test(location.hash)) R = makeGL(canvas);
    } catch (e) {
      state.errors.push(String(e));
      R = null;
    }
    state.renderer = R ? 'webgl2' : 'canvas';
    const planes = R ? glPlanes(R, P, state) : cpuPlanes(P, state);

    let queued = false;
    const redraw = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        draw();
      });
    };
    state.redraw = redraw;
    function resize() {
      const dpr = window.devicePixelRatio || 1;
      state.W = Math.max(2, Math.min(8192, Math.round(canvas.clientWidth * dpr)));
      state.H = Math.max(2, Math.min(8192, Math.round(canvas.clientHeight * dpr)));
      canvas.width = state.W;
      canvas.height = state.H;
      planes.resize(state.W, state.H);
      redraw();
    }
    function draw() {
      // An address changed since the last frame wins over the view about to be written back,
      // even when this frame comes before the hashchange event.
      if (location.hash !== state.hash) readFragment(state);
      const now = state.clock === null ? performance.now() : state.start + state.clock;
      planes.draw(now);
      if (R) {
        const err = R.gl.getError();
        if (err) state.errors.push('WebGL error ' + err);
      }
      if (state.firstPaintMs === null && planes.visibleReady()) {
        state.firstPaintMs = now - state.start;
        document.body.dataset.painted = '1';
      }
      writeFragment(state);
      checkAutoload();
      if (state.clock === null && P.sprites.some((s) => s.ready && s.rate > 0)) redraw();
    }
    window.addEventListener('resize', resize);
    resize();
    planes.load(redraw).catch((e) => {
      state.errors.push(String(e));
      document.body.dataset.failed = String(e);
    });

    // ---- interaction ----
    const pointers = new Map();
    let last = null, pinch = 0, moved = false;
    const pos = (e) => {
      const b = canvas.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
      return { x: Math.floor((e.clientX - b.left) * dpr), y: Math.floor((e.clientY - b.top) * dpr) };
    };
    const turnBy = (dx, dy) => {
      const v = state.view, s = ((v.fov / 60) * 560) / (state.W + state.H);
      nav.rightLeft(v, dx * s * 0.5);
      nav.upDown(v, -0.25 * dy * s);
      redraw();
    };
    canvas.addEventListener('pointerdown', (e) => {
      canvas.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, pos(e));
      last = pos(e);
      moved = false;
      canvas.classList.add('dragging');
    });
    canvas.addEventListener('pointermove', (e) => {
      const p = pos(e);
      if (pointers.has(e.pointerId)) {
        pointers.set(e.pointerId, p);
        if (pointers.size === 2) {
          const [a, b] = [...pointers.values()], d = Math.hypot(a.x - b.x, a.y - b.y);
          if (pinch > 0 && d > 0) {
            nav.inOut(state.view, pinch / d - 1);
            redraw();
          }
          pinch = d;
          return;
        }
        if (last && (p.x !== last.x || p.y !== last.y)) {
          if (Math.abs(p.x - last.x) + Math.abs(p.y - last.y) > 0) moved = true;
          turnBy(p.x - last.x, p.y - last.y);
        }
        last = p;
        return;
      }
      hover(p, e);
    });
    const up = (e) => {
      pointers.delete(e.pointerId);
      pinch = 0;
      if (!pointers.size) canvas.classList.remove('dragging');
    };
    canvas.addEventListener('pointerup', (e) => {
      const wasClick = pointers.size === 1 && !moved;
      up(e);
      if (wasClick) follow(pos(e));
    });
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('pointerleave', () => {
      tip.hidden = true;
    });
    canvas.addEventListener(
      'wheel',
      (e) => {
        e.preventDefault();
        nav.inOut(state.view, e.deltaY > 0 ? 0.05 : -0.05);
        redraw();
      },
      { passive: false }
    );
    window.addEventListener('keydown', (e) => {
      const v = state.view, step = 2;
      switch (e.key) {
        case 'ArrowLeft': nav.rightLeft(v, -step); break;
        case 'ArrowRight': nav.rightLeft(v, step); break;
        case 'ArrowUp': if (e.shiftKey) nav.inOut(v, -0.05); else nav.upDown(v, step); break;
        case 'ArrowDown': if (e.shiftKey) nav.inOut(v, 0.05); else nav.upDown(v, -step); break;
        case 'Home':
          Object.assign(v, { fov: 60, azimuth: 0, elevation: 0 });
          frameFrom(v);
          break;
        case 'h': case 'H': case 'p': case 'P': toggleHighlight(); return;
        case 'f': case 'F': fullScreen(); return;
        case 'l': case 'L': nav.level(v); break;
        default: return;
      }
      e.preventDefault();
      redraw();
    });
    window.addEventListener('hashchange', () => {
      if (readFragment(state)) redraw();
    });
    const hotButton = document.getElementById('hot'), fullButton = document.getElementById('full');
    function toggleHighlight() {
      state.highlight = !state.highlight;
      if (hotButton) hotButton.setAttribute('aria-pressed', String(state.highlight));
      redraw();
    }
    function fullScreen() {
      const el = document.getElementById('view');
      if (document.fullscreenElement) document.exitFullscreen();
      else if (el.requestFullscreen) el.requestFullscreen();
    }
    if (hotButton) hotButton.addEventListener('click', toggleHighlight);
    if (fullButton) fullButton.addEventListener('click', fullScreen);

    function linkAt(p) {
      if (p.x < 0 || p.y < 0 || p.x >= state.W || p.y >= state.H) return 0;
      return planes.linkAt(p.x, p.y);
    }
    state.linkAt = (x, y) => linkAt({ x, y });
    function hover(p, e) {
      const id = linkAt(p), link = id && P.links[id];
      canvas.classList.toggle('hot', !!link);
      if (!link) {
        tip.hidden = true;
        return;
      }
      tip.textContent = id + ': ' + link.text;
      tip.hidden = false;
      const b = canvas.getBoundingClientRect();
      tip.style.left = e.clientX - b.left + 14 + 'px';
      tip.style.top = e.clientY - b.top + 14 + 'px';
    }
    function follow(p) {
      const id = linkAt(p), link = id && P.links[id];
      if (!link) return;
      state.followed = { id, text: link.text };
      if (link.text.indexOf('@AUTOLOAD') >= 0) return;
      const now = state.clock === null ? performance.now() : state.start + state.clock;
      if (link.text.indexOf('@SPRITE') >= 0 && spriteChange(P, link.text, now)) redraw();
      if (link.sound) new Audio(link.sound).play().catch(() => {});
      // a page of the folder or an http(s) address, in a tab that cannot reach this one
      if (link.page) window.open(link.page, '_blank', 'noopener');
      if (link.panorama) location.href = link.panorama;
    }
    function checkAutoload() {
      const id = linkAt({ x: state.W >> 1, y: state.H >> 1 }), link = id && P.links[id];
      if (link && link.panorama && link.text.indexOf('@AUTOLOAD') >= 0) location.href = link.panorama;
    }
  };

  // The fragment: #az=45&el=-10&fov=60 (and twist for spheres).
  function readFragment(state) {
    const v = state.view, q = new URLSearchParams(location.hash.slice(1));
    const num = (k) => (q.has(k) && isFinite(parseFloat(q.get(k))) ? parseFloat(q.get(k)) : null);
    const az = num('az'), el = num('el'), fov = num('fov'), twist = num('twist');
    if (az === null && el === null && fov === null && twist === null) return false;
    const cur = nav.angles(v);
    const key = [az ?? cur[0], el ?? cur[1], fov ?? v.fov, twist ?? cur[2]].map((x) => x.toFixed(2)).join();
    if (key === state.fragmentKey) return false;
    v.azimuth = wrap(((az ?? cur[0]) % 360 + 360) % 360);
    v.elevation = clamp(el ?? cur[1], -89, 89);
    v.fov = clamp(fov ?? v.fov, 1, 179);
    frameFrom(v);
    if (twist) nav.twist(v, twist);
    return true;
  }
  function writeFragment(state) {
    const [az, el, tw] = nav.angles(state.view);
    let h = 'az=' + az.toFixed(2) + '&el=' + el.toFixed(2) + '&fov=' + state.view.fov.toFixed(2);
    if (state.view.sphere && Math.abs(tw) > 0.005) h += '&twist=' + tw.toFixed(2);
    const keep = location.hash.match(/&(still=1|canvas2d=1|time=[0-9.]+)/g);
    if (keep) h += keep.join('');
    state.fragmentKey = [az, el, state.view.fov, tw].map((x) => x.toFixed(2)).join();
    if ('#' + h !== location.hash) history.replaceState(null, '', '#' + h);
    state.hash = location.hash;
  }

  // Ray set-up of the spherical renderers: the top-left ray and the steps per column and row.
  function sphereRays(view, W, H) {
    const step = (2 * Math.tan(view.fov * 0.008726646259971648)) / (W - 1);
    const R = view.right.map((x) => x * step), D = view.down.map((x) => x * step);
    const start = view.dir.map((x, k) => x - ((W - 1) * R[k] + (H - 1) * D[k]) / 2);
    return { start, R, D };
  }
  function linkFlags(P, state) {
    const f = new Uint8Array(256);
    for (const id in P.links) if (id > 0 && id < 256 && P.links[id].text) f[id] = 255;
    return f;
  }
  function tileGrid(t) {
    return { tile: t.tile, cols: t.cols, rows: t.rows, layers: t.cols * t.rows };
  }
  // Tile loading order: the tiles the current view needs first.
  function tileJobs(t, want) {
    const jobs = [];
    for (let ty = 0; ty < t.rows; ++ty)
      for (let tx = 0; tx < t.cols; ++tx) jobs.push({ tx, ty, need: want ? want(tx, ty) : true });
    jobs.sort((a, b) => b.need - a.need);
    return jobs;
  }
  function visibleTiles(state, t) {
    const P = state.P, g = state.geometry;
    if (!g || P.mode === 'sphere') return () => true;
    const txs = new Set();
    let lo = Infinity, hi = -Infinity;
    for (let x = 0; x < g.W; ++x) {
      if (!g.count[x]) continue;
      txs.add(Math.floor(g.row[x] / t.tile));
      lo = Math.min(lo, g.v[x] >> 16);
      hi = Math.max(hi, Math.floor((g.v[x] + (g.count[x] - 1) * g.dv[x]) / 65536));
    }
    return (tx, ty) => txs.has(tx) && ty >= Math.floor(lo / t.tile) && ty <= Math.floor(hi / t.tile);
  }
  async function loadInParallel(jobs, work, onBatch) {
    let next = 0;
    const runner = async () => {
      while (next < jobs.length) {
        const job = jobs[next++];
        await work(job);
        onBatch(job);
      }
    };
    await Promise.all([runner(), runner(), runner(), runner()]);
  }

  function glPlanes(R, P, state) {
    const gl = R.gl;
    const self = { ready: new Set(), need: null };
    const cylinder = P.mode !== 'sphere';
    let fbo = null, colourTex = null, auxTex = null, W = 0, H = 0;
    const flags = tex2D(gl, 256, 1, gl.R8, gl.RED, gl.UNSIGNED_BYTE, linkFlags(P, state));
    const planes = {};
    const missing = texArray(gl, 1, 1); // reads as zeros: no link, no depth, black
    const plane = (key, tiles, withAux) => {
      const t = tileGrid(tiles);
      if (t.layers > R.maxLayers || t.tile > R.maxSize) throw new Error('the panorama needs more texture layers than this browser has');
      planes[key] = { t, prefix: tiles.prefix, c: texArray(gl, t.tile, t.layers), a: withAux ? texArray(gl, t.tile, t.layers) : null, done: new Set() };
    };
    // The panoramic plane: one texture array per tile column, made when its first tile
    // arrives, so that a huge panorama costs the browser only what has been loaded.
    const columnPlane = (tiles) => {
      const t = tileGrid(tiles);
      if (t.rows > R.maxLayers || t.tile > R.maxSize) throw new Error('the panorama needs more texture layers than this browser has');
      planes.pan = { t, prefix: tiles.prefix, column: [], done: new Set() };
      planes.pan.ensure = (tx) =>
        (planes.pan.column[tx] = planes.pan.column[tx] || {
          c: texArray(gl, t.tile, t.rows),
          a: tiles.aux ? texArray(gl, t.tile, t.rows) : missing,
        });
    };
    if (cylinder) {
      columnPlane(P.panorama);
      if (P.top) plane('top', P.top.tiles, P.top.hasDepth);
      if (P.bottom) plane('bottom', P.bottom.tiles, P.bottom.hasDepth);
    } else {
      const n = P.sphere.faceSize;
      planes.sphere = { t: { tile: n, cols: 1, rows: 1, layers: 8 }, c: texArray(gl, n, 8), a: P.sphere.hasDepth ? texArray(gl, n, 8) : null, done: new Set() };
      if (P.linkPlane) plane('links', P.linkPlane, true);
    }
    let colInt = null, colFloat = null;
    self.resize = (w, h) => {
      W = w;
      H = h;
      if (fbo) {
        gl.deleteFramebuffer(fbo);
        gl.deleteTexture(colourTex);
        gl.deleteTexture(auxTex);
      }
      colourTex = tex2D(gl, W, H, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, null);
      auxTex = tex2D(gl, W, H, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, null);
      fbo = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, colourTex, 0);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT1, gl.TEXTURE_2D, auxTex, 0);
      gl.drawBuffers([gl.COLOR_ATTACHMENT0, gl.COLOR_ATTACHMENT1]);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    };
    const bindArray = (unit, tex) => {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D_ARRAY, tex);
    };
    const bind2D = (unit, tex) => {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, tex);
    };
    const rect = (prog, x0, y0, x1, y1) => {
      gl.uniform4f(prog.u.rect, x0, y0, x1, y1);
      gl.uniform2f(prog.u.size, W, H);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    };
    self.draw = (now) => {
      gl.viewport(0, 0, W, H);
      gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
      if (cylinder) drawCylinder();
      else drawSphere();
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      const cp = R.copy;
      gl.useProgram(cp.p);
      bind2D(0, colourTex);
      gl.uniform1i(cp.u.src, 0);
      rect(cp, 0, 0, W, H);
      drawSprites(now);
    };
    function drawCylinder() {
      const g = (state.geometry = cylGeometry(P, state.view, W, H));
      const ints = new Int32Array(W * 8), floats = new Float32Array(W * 4);
      for (let x = 0; x < W; ++x) {
        ints.set([g.row[x], g.above[x], g.count[x], g.v[x]], x * 4);
        ints[(W + x) * 4] = g.dv[x];
        floats[x * 4] = g.c[x];
        floats[x * 4 + 1] = g.phi[x];
      }
      if (colInt) gl.deleteTexture(colInt), gl.deleteTexture(colFloat);
      colInt = tex2D(gl, W, 2, gl.RGBA32I, gl.RGBA_INTEGER, gl.INT, ints);
      colFloat = tex2D(gl, W, 1, gl.RGBA32F, gl.RGBA, gl.FLOAT, floats);
      const pr = R.cyl, u = pr.u;
      gl.useProgram(pr.p);
      bind2D(0, colInt);
      bind2D(1, colFloat);
      bind2D(2, flags);
      gl.uniform1i(u.colInt, 0);
      gl.uniform1i(u.colFloat, 1);
      gl.uniform1i(u.flags, 2);
      const pan = planes.pan;
      bindArray(3, missing);
      bindArray(4, missing);
      gl.uniform1i(u.panC, 3);
      gl.uniform1i(u.panA, 4);
      gl.uniform1i(u.H, H);
      gl.uniform1i(u.M, g.M);
      gl.uniform1i(u.tile, pan.t.tile);
      gl.uniform1i(u.highlight, state.highlight ? 1 : 0);
      gl.uniform1i(u.panDepth, P.hasDepth ? 1 : 0);
      gl.uniform1f(u.a, g.a);
      gl.uniform1f(u.dr, g.dr);
      gl.uniform1f(u.psiTop, g.psiTop);
      gl.uniform1f(u.psiBot, g.psiBottom);
      const caps = [['top', 'top', 5], ['bottom', 'bot', 7]];
      for (const [key, name, unit] of caps) {
        const cap = P[key], pl = planes[key];
        gl.uniform1i(u['has' + (name === 'top' ? 'Top' : 'Bot')], cap ? 1 : 0);
        bindArray(unit, pl ? pl.c : missing);
        bindArray(unit + 1, pl && pl.a ? pl.a : missing);
        gl.uniform1i(u[name + 'C'], unit);
        gl.uniform1i(u[name + 'A'], unit + 1);
        if (!cap) continue;
        gl.uniform1i(u[name + 'Tile'], pl.t.tile);
        gl.uniform1i(u[name + 'Cols'], pl.t.cols);
        gl.uniform1i(u[name + 'Depth'], cap.hasDepth ? 1 : 0);
        gl.uniform1i(u[name + 'Link'], cap.link || 0);
        const w = cap.tiles.height, h = cap.tiles.width; // rowLength, nRows
        gl.uniform4f(u[name + 'Geo'], (w - 1) / 2, (h - 1) / 2, w, h);
      }
      // One pass per run of columns in the same tile column; not yet loaded reads as black.
      for (let x0 = 0; x0 < W; ) {
        const tx = Math.floor(g.row[x0] / pan.t.tile);
        let x1 = x0 + 1;
        while (x1 < W && Math.floor(g.row[x1] / pan.t.tile) === tx) ++x1;
        const col = pan.column[tx];
        bindArray(3, col ? col.c : missing);
        bindArray(4, col ? col.a : missing);
        rect(pr, x0, 0, x1, H);
        x0 = x1;
      }
    }
    function drawSphere() {
      const pr = R.sph, u = pr.u, v = state.view, rays = sphereRays(v, W, H);
      gl.useProgram(pr.p);
      bindArray(0, planes.sphere.c);
      bindArray(1, planes.sphere.a || planes.sphere.c);
      const lk = planes.links;
      bindArray(2, lk ? lk.c : planes.sphere.c);
      gl.uniform1i(u.faceC, 0);
      gl.uniform1i(u.faceA, 1);
      gl.uniform1i(u.linkT, 2);
      gl.uniform1i(u.H, H);
      gl.uniform1i(u.n, P.sphere.faceSize);
      gl.uniform1i(u.hasDepth, P.sphere.hasDepth ? 1 : 0);
      gl.uniform3fv(u.start, rays.start);
      gl.uniform3fv(u.R, rays.R);
      gl.uniform3fv(u.D, rays.D);
      gl.uniform1i(u.hasLinks, lk ? 1 : 0);
      if (lk) {
        const t = P.linkPlane;
        gl.uniform1i(u.linkTile, lk.t.tile);
        gl.uniform1i(u.linkCols, lk.t.cols);
        gl.uniform1i(u.Wl, t.height);
        gl.uniform1i(u.Hl, t.width);
        gl.uniform1f(u.linkK, P.maxAngle > 0 ? 360 / P.maxAngle : 1);
        gl.uniform1f(u.maxAngle, P.maxAngle > 0 ? P.maxAngle : 360);
        gl.uniform1i(u.topLink, P.top ? P.top.link || 0 : 0);
        gl.uniform1i(u.botLink, P.bottom ? P.bottom.link || 0 : 0);
      }
      rect(pr, 0, 0, W, H);
    }
    function drawSprites(now) {
      const list = spritePlacements(P, state.view, W, H, now);
      if (!list.length) return;
      const pr = R.sprite, u = pr.u;
      gl.useProgram(pr.p);
      bind2D(1, colourTex);
      bind2D(2, auxTex);
      gl.uniform1i(u.strip, 0);
      gl.uniform1i(u.view, 1);
      gl.uniform1i(u.viewAux, 2);
      const viewDepth = P.mode === 'sphere' ? P.sphere.hasDepth : P.hasDepth;
      for (const p of list) {
        if (p.x0 >= p.x1 || p.r0 >= p.r1) continue;
        const s = p.s;
        bind2D(0, s.texture);
        gl.uniform1f(u.scale, p.scale);
        gl.uniform1i(u.xStart, p.xStart);
        gl.uniform1i(u.rowStart, p.rowStart);
        gl.uniform1i(u.frameRows, p.frameRows);
        gl.uniform1i(u.frameX, p.frame * p.frameRows);
        gl.uniform1i(u.rows, s.height);
        gl.uniform1i(u.spriteDepth, p.depth);
        gl.uniform1i(u.hasDepth, s.hasDepth ? 1 : 0);
        gl.uniform1i(u.viewDepth, viewDepth ? 1 : 0);
        gl.uniform1i(u.above, s.paintLevel > (P.paintLevel || 0) ? 1 : 0);
        gl.uniform1i(u.below, s.paintLevel < (P.paintLevel || 0) ? 1 : 0);
        gl.uniform1i(u.dstKeyed, P.chromaKey ? 1 : 0);
        gl.uniform1i(u.mapped, s.mapped ? 1 : 0);
        const k = P.keys || [0, 0, 0, 0, 0, 0];
        gl.uniform3f(u.lo, k[0], k[2], k[4]);
        gl.uniform3f(u.hi, k[1], k[3], k[5]);
        rect(pr, p.x0, p.r0, p.x1, p.r1);
      }
    }
    self.linkAt = (x, y) => {
      const px = new Uint8Array(4);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, fbo);
      gl.readBuffer(gl.COLOR_ATTACHMENT1);
      gl.readPixels(x, H - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
      return px[0];
    };
    self.visibleReady = () => {
      for (const key in planes) {
        const pl = planes[key];
        if (key === 'sphere') {
          if (pl.done.size < 8) return false;
          continue;
        }
        const want = key === 'pan' ? visibleTiles(state, pl.t) : () => true;
        for (let ty = 0; ty < pl.t.rows; ++ty)
          for (let tx = 0; tx < pl.t.cols; ++tx)
            if (want(tx, ty) && !pl.done.has(tx + '_' + ty)) return false;
      }
      return P.sprites.every((s) => s.ready);
    };
    self.load = async (redraw) => {
      if (cylinder) state.geometry = cylGeometry(P, Object.assign({}, state.view), W, H);
      const upload = (tex, layer, img) => {
        gl.bindTexture(gl.TEXTURE_2D_ARRAY, tex);
        gl.texSubImage3D(gl.TEXTURE_2D_ARRAY, 0, 0, 0, layer, img.width, img.height, 1, gl.RGBA, gl.UNSIGNED_BYTE, img);
      };
      const jobs = [];
      for (const key in planes) {
        const pl = planes[key];
        if (key === 'sphere') {
          for (let k = 0; k < 8; ++k) jobs.push({ pl, name: 'sphere_c_' + k, tex: () => pl.c, layer: k, id: String(k), last: !pl.a });
          if (pl.a) for (let k = 0; k < 8; ++k) jobs.push({ pl, name: 'sphere_a_' + k, tex: () => pl.a, layer: k, id: String(k), last: true });
          continue;
        }
        const want = key === 'pan' ? visibleTiles(state, pl.t) : null;
        for (const j of tileJobs(pl.t, want)) {
          const id = j.tx + '_' + j.ty;
          if (pl.column) {
            const aux = P.panorama.aux;
            jobs.push({ pl, name: pl.prefix + '_c_' + id, tex: () => pl.ensure(j.tx).c, layer: j.ty, id, last: !aux, need: j.need });
            if (aux) jobs.push({ pl, name: pl.prefix + '_a_' + id, tex: () => pl.ensure(j.tx).a, layer: j.ty, id, last: true, need: j.need });
            continue;
          }
          const layer = j.ty * pl.t.cols + j.tx;
          if (key !== 'links') jobs.push({ pl, name: pl.prefix + '_c_' + id, tex: () => pl.c, layer, id, last: !pl.a, need: j.need });
          if (pl.a) jobs.push({ pl, name: pl.prefix + '_a_' + id, tex: () => pl.a, layer, id, last: true, need: j.need });
        }
      }
      for (const s of P.sprites)
        jobs.push({
          sprite: s,
          name: s.asset,
        });
      jobs.sort((a, b) => (b.need ? 1 : 0) - (a.need ? 1 : 0));
      await loadInParallel(
        jobs,
        async (job) => {
          const img = await picture(job.name);
          if (job.sprite) {
            job.sprite.texture = tex2D(gl, img.width, img.height, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, img);
            job.sprite.ready = true;
          } else {
            upload(job.tex(), job.layer, img);
            if (job.last) job.pl.done.add(job.id);
          }
        },
        () => redraw()
      );
      redraw();
    };
    return self;
  }

  // ---- 2-D canvas renderer: the same mapping on the CPU ------------------------------------
  function cpuPlanes(P, state) {
    const canvas = document.getElementById('screen'), g2 = canvas.getContext('2d');
    const self = {};
    const cylinder = P.mode !== 'sphere';
    let W = 0, H = 0, image = null, aux = null, loaded = false;
    const planes = {};
    const plane = (key, tiles, withAux) => (planes[key] = { tiles, c: [], a: [], withAux });
    if (cylinder) {
      plane('pan', P.panorama, P.panorama.aux);
      if (P.top) plane('top', P.top.tiles, P.top.hasDepth);
      if (P.bottom) plane('bottom', P.bottom.tiles, P.bottom.hasDepth);
    } else if (P.linkPlane) plane('links', P.linkPlane, true);
    const faces = { c: [], a: [] };
    // The pixel data and byte offset of texel (x, y) of a tiled plane.
    const at = (pl, arr, x, y) => {
      const t = pl.tiles.tile, tx = Math.floor(x / t), ty = Math.floor(y / t);
      const data = arr[ty * pl.tiles.cols + tx];
      if (!data) return [null, 0];
      const tileW = Math.min(t, pl.tiles.width - tx * t);
      return [data, ((y - ty * t) * tileW + (x - tx * t)) * 4];
    };
    self.resize = (w, h) => {
      W = w;
      H = h;
      image = g2.createImageData(W, H);
      aux = new Uint8Array(W * H * 2);
    };
    self.draw = (now) => {
      if (!loaded) {
        g2.fillStyle = '#000';
        g2.fillRect(0, 0, W, H);
        return;
      }
      const px = image.data;
      if (cylinder) drawCylinder(px);
      else drawSphere(px);
      drawSprites(px, now);
      g2.putImageData(image, 0, 0);
    };
    const put = (px, j, x, src, k, link, depth) => {
      const o = (j * W + x) * 4;
      px[o] = src ? src[k] : 0;
      px[o + 1] = src ? src[k + 1] : 0;
      px[o + 2] = src ? src[k + 2] : 0;
      px[o + 3] = 255;
      aux[(j * W + x) * 2] = link;
      aux[(j * W + x) * 2 + 1] = depth;
    };
    const flags = linkFlags(P, state);
    function drawCylinder(px) {
      const g = (state.geometry = cylGeometry(P, state.view, W, H));
      const pan = planes.pan;
      for (let x = 0; x < W; ++x) {
        const above = g.above[x], end = above + g.count[x];
        for (let j = 0; j < H; ++j) {
          if (j >= above && j < end) {
            const m = Math.floor((g.v[x] + (j - above) * g.dv[x]) / 65536);
            const [c, k] = at(pan, pan.c, g.row[x], m), [a] = at(pan, pan.a, g.row[x], m);
            const link = a ? a[k] : 0;
            put(px, j, x, c, k, link, a && P.hasDepth ? a[k + 1] : 0);
            if (state.highlight && flags[link]) {
              const o = (j * W + x) * 4 + 1;
              px[o] = (px[o] + 128) & 255;
            }
            continue;
          }
          const below = j >= end, key = below ? 'bottom' : 'top', cap = P[key];
          if (!cap) {
            put(px, j, x, null, 0, 0, 0);
            continue;
          }
          const pl = planes[key], w = cap.tiles.height, h = cap.tiles.width;
          const cx = (w - 1) / 2, cy = (h - 1) / 2;
          const y = -g.a + j * g.dr, rho = g.M / 2 / (g.c[x] * Math.abs(y));
          const p = g.phi[x] - (below ? g.psiBottom : g.psiTop), along = cx * rho * Math.sin(p);
          const pos = truncClamp(below ? cx - along : cx + along, 0, w - 1);
          const row = truncClamp(cy - cx * rho * Math.cos(p), 0, h - 1);
          const [c, k] = at(pl, pl.c, row, pos), [a] = at(pl, pl.a, row, pos);
          put(px, j, x, c, k, cap.link || 0, a && cap.hasDepth ? a[k + 1] : 0);
        }
      }
    }
    function drawSphere(px) {
      const n = P.sphere.faceSize, { start, R, D } = sphereRays(state.view, W, H);
      const lk = planes.links, lt = P.linkPlane, kk = P.maxAngle > 0 ? 360 / P.maxAngle : 1;
      for (let r = 0; r < H; ++r)
        for (let c = 0; c < W; ++c) {
          const x = start[0] + c * R[0] + r * D[0], y = start[1] + c * R[1] + r * D[1], z = start[2] + c * R[2] + r * D[2];
          const oct = (z >= 0 ? 0 : 4) + (x >= 0 ? (y >= 0 ? 0 : 3) : y >= 0 ? 1 : 2);
          const L = Math.abs(x) + Math.abs(y) + Math.abs(z);
          const i = Math.trunc(((Math.abs(x) + Math.abs(y)) / L) * (n - 1));
          const jj = Math.min(i, Math.trunc((Math.abs(y) / L) * (n - 1)));
          const k = (i * n + jj) * 4;
          let link = 0;
          if (lk) {
            const h = Math.hypot(x, y), t = h > 0 ? z / h : z > 0 ? 1e9 : -1e9;
            const iv = Math.trunc((lt.height + (lt.width * t * kk) / Math.PI) / 2);
            if (iv < 0) link = P.top ? P.top.link || 0 : 0;
            else if (iv >= lt.height) link = P.bottom ? P.bottom.link || 0 : 0;
            else {
              let az = x === 0 && y === 0 ? 0 : Math.atan2(y, x) * RAD;
              if (az < 0) az += 360;
              const ia = Math.min(lt.width - 1, Math.trunc(((lt.width - 1) * az) / (P.maxAngle > 0 ? P.maxAngle : 360)));
              const [a, o] = at(lk, lk.a, ia, iv);
              link = a ? a[o] : 0;
            }
          }
          put(px, r, c, faces.c[oct], k, link, faces.a[oct] ? faces.a[oct][k + 1] : 0);
        }
    }
    function drawSprites(px, now) {
      const viewDepth = cylinder ? P.hasDepth : P.sphere.hasDepth, k = P.keys || [0, 0, 0, 0, 0, 0];
      const keyed = (o) => px[o] >= k[0] && px[o] <= k[1] && px[o + 1] >= k[2] && px[o + 1] <= k[3] && px[o + 2] >= k[4] && px[o + 2] <= k[5];
      for (const p of spritePlacements(P, state.view, W, H, now)) {
        const s = p.s, sw = s.width, data = s.pixels;
        const above = s.paintLevel > (P.paintLevel || 0), below = s.paintLevel < (P.paintLevel || 0);
        for (let row = p.r0; row < p.r1; ++row) {
          const pos = clamp(s.height - 1 - Math.trunc((row - p.rowStart) / p.scale), 0, s.height - 1);
          const j = H - 1 - row;
          for (let x = p.x0; x < p.x1; ++x) {
            const srow = Math.min(Math.trunc((x - p.xStart) / p.scale), p.frameRows - 1);
            const sx = p.frame * p.frameRows + srow, o = (pos * sw + sx) * 4, m = ((pos + s.height) * sw + sx) * 4;
            const ai = (j * W + x) * 2 + 1;
            if (viewDepth) {
              const d = s.hasDepth ? data[m + 1] : p.depth;
              if (aux[ai] >= d) continue;
              aux[ai] = d;
            }
            const q = (j * W + x) * 4;
            if (data[m] < 128 || !(above || below)) continue;
            if (below && !(P.chromaKey && keyed(q))) continue;
            for (let c = 0; c < 3; ++c) px[q + c] = s.mapped ? data[o + c] - (data[o + c] >> 2) : data[o + c];
          }
        }
      }
    }
    self.linkAt = (x, y) => (aux ? aux[(y * W + x) * 2] : 0);
    self.visibleReady = () => loaded;
    self.load = async (redraw) => {
      const jobs = [];
      for (const key in planes) {
        const pl = planes[key], t = pl.tiles;
        for (let ty = 0; ty < t.rows; ++ty)
          for (let tx = 0; tx < t.cols; ++tx) {
            const id = tx + '_' + ty, layer = ty * t.cols + tx;
            if (key !== 'links') jobs.push({ name: t.prefix + '_c_' + id, arr: pl.c, layer });
            if (pl.withAux) jobs.push({ name: t.prefix + '_a_' + id, arr: pl.a, layer });
          }
      }
      if (!cylinder)
        for (let k = 0; k < 8; ++k) {
          jobs.push({ name: 'sphere_c_' + k, arr: faces.c, layer: k });
          if (P.sphere.hasDepth) jobs.push({ name: 'sphere_a_' + k, arr: faces.a, layer: k });
        }
      for (const s of P.sprites) jobs.push({ name: s.asset, sprite: s });
      await loadInParallel(
        jobs,
        async (job) => {
          const img = await picture(job.name);
          if (job.sprite) {
            job.sprite.pixels = pixelsOf(img);
            job.sprite.ready = true;
          } else job.arr[job.layer] = pixelsOf(img);
        },
        () => {}
      );
      loaded = true;
      redraw();
    };
    return self;
  }
})();
