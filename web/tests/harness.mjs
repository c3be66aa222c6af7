// What the browser tests share: a static server on 127.0.0.1 that records every request it
// gets, Debian's Chromium started by puppeteer-core with a fresh profile, and small helpers.

import { createServer } from 'node:http';
import { access, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const Root = process.env.MAPVET_ROOT ?? path.resolve(import.meta.dirname, '../..');
export const Site = process.env.MAPVET_SITE ?? path.join(Root, 'build-web/site');

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

/** Serves the site; `requests` lists every path asked for, in order. */
export async function startServer(site = Site) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    const relative = url.pathname.endsWith('/') ? `${url.pathname}index.html` : url.pathname;
    const file = path.join(site, path.normalize(relative));
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': ContentTypes[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    async stop() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

/** Chromium with a fresh profile, in a language (`en`, `cs`) and colour scheme. */
export async function launchBrowser({ language = 'en' } = {}) {
  const profile = await mkdtemp(path.join(tmpdir(), 'mapvet-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.MAPVET_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', `--lang=${language}`,
      `--user-data-dir=${profile}`],
    env: { ...process.env, LANGUAGE: language },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

/** A page on the site with the page's language set, waiting until the checker is ready. */
export async function openPage(browser, url, { language = 'en', waitReady = true } = {}) {
  const page = await browser.newPage();
  await page.setExtraHTTPHeaders({ 'Accept-Language': language });
  await page.evaluateOnNewDocument((lang) => {
    Object.defineProperty(navigator, 'languages', { get: () => [lang] });
  }, language);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  await page.goto(url, { waitUntil: 'load' });
  if (waitReady) await page.waitForFunction(() => document.body.dataset.checker === 'ready');
  return page;
}

/** Every control of the page's accessibility tree as "role: name". */
export async function accessibleControls(page) {
  const controls = new Set();
  const visit = (node) => {
    controls.add(`${node.role}: ${node.name}`);
    for (const child of node.children ?? []) visit(child);
  };
  visit(await page.accessibility.snapshot());
  return controls;
}

/** The text of the message box once it is open; closes it with its OK button. */
export async function takeMessage(page) {
  await page.waitForSelector('#message-box[open]');
  const text = await page.$eval('#message-text', (element) => element.textContent);
  await page.click('#message-box button');
  await page.waitForSelector('#message-box:not([open])');
  return text;
}

/** The path of a file the browser downloads into a folder, once the download is complete. */
export async function waitForDownload(folder, name, timeoutMs = 10_000) {
  const file = path.join(folder, name);
  for (const started = Date.now(); Date.now() - started < timeoutMs;) {
    try {
      await access(file);
      return file;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  throw new Error(`${name} was not downloaded`);
}

/** The bytes of a file the browser downloads into a folder. */
export async function readDownload(folder, name) {
  return readFile(await waitForDownload(folder, name));
}
