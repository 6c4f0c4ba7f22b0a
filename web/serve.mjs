// Serves the browser build (build-web/site/) with the headers it needs: the game runs threads, which
// browsers give only to a cross-origin isolated page (COOP and COEP), and .wasm must come as
// application/wasm. Loopback only unless --lan; --lan serves HTTPS with a self-signed certificate, since
// a phone gives threads and service workers only to a secure page.
//   node web/serve.mjs DIR [--port N] [--lan]
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { readFile, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { networkInterfaces, homedir } from 'node:os';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The file of `root` a request path names, or null when it would leave the folder.
export function fileFor(root, urlPath) {
  let path;
  try { path = decodeURIComponent(urlPath.split('?')[0]); } catch { return null; }
  if (path.includes('\0')) return null;
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

async function answer(root, mounts, request, response) {
  const mount = Object.keys(mounts).find(prefix => request.url.startsWith(prefix));
  const file = mount ? fileFor(mounts[mount], request.url.slice(mount.length - 1)) : fileFor(root, request.url);
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cache-Control': 'no-cache',
  };
  if (!file || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(file ? 405 : 400, headers).end();
    return;
  }
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const body = await readFile(file);
    headers['Content-Type'] = TYPES[extname(file)] || 'application/octet-stream';
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404, headers).end();
  }
}

// A self-signed certificate for --lan, made once with openssl into the web cache.
function certificate() {
  const dir = join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'kennelrun-web', 'tls');
  mkdirSync(dir, { recursive: true });
  const key = join(dir, 'key.pem'), cert = join(dir, 'cert.pem');
  if (!existsSync(key) || !existsSync(cert))
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '3650', '-subj', '/CN=kennelrun',
      '-keyout', key, '-out', cert], { stdio: 'ignore' });
  return Promise.all([readFile(key), readFile(cert)]).then(([k, c]) => ({ key: k, cert: c }));
}

// Starts serving `dir` (and each folder of `mounts` under its path prefix, for tests); resolves to
// { server, url, port }.
export async function serve(dir, { port = 0, lan = false, mounts = {} } = {}) {
  const root = resolve(dir);
  const folders = Object.fromEntries(Object.entries(mounts).map(([prefix, folder]) => [prefix, resolve(folder)]));
  const handler = (q, a) => { answer(root, folders, q, a); };
  const server = lan ? createTlsServer(await certificate(), handler) : createServer(handler);
  await new Promise((ok, fail) => { server.once('error', fail); server.listen(port, lan ? '0.0.0.0' : '127.0.0.1', ok); });
  const p = server.address().port;
  return { server, url: `${lan ? "https" : "http"}://127.0.0.1:${p}/`, port: p };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const dir = args[0];
  const portAt = args.indexOf('--port');
  const port = portAt > 0 ? Number(args[portAt + 1]) : 8080;
  const lan = args.includes('--lan');
  if (!dir || !existsSync(join(dir, 'index.html')) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.mjs DIR [--port N] [--lan]   (DIR must hold index.html)');
    process.exit(2);
  }
  serve(dir, { port, lan }).then(({ port: p }) => {
    if (lan) {
      const addresses = Object.values(networkInterfaces()).flat().filter(a => a && a.family === 'IPv4' && !a.internal);
      for (const a of addresses) console.log(`Kennel Run on this network: https://${a.address}:${p}/ (accept the self-signed certificate once)`);
    } else {
      console.log(`Kennel Run: http://127.0.0.1:${p}/  (Ctrl-C stops the server)`);
    }
  }, e => { console.error(`cannot serve on port ${port}: ${e.message}`); process.exit(1); });
}
