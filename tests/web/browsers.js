// The three browser engines the page's tests run in, behind one small
// interface, so that every case is written once and run in each:
//   chromium  Debian's chromium, driven by puppeteer-core (DevTools protocol)
//   firefox   Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser, driven by selenium-webdriver through
//             WebKitWebDriver (webkit2gtk-driver); it needs a display, so
//             scripts/web-test.sh runs the tests under xvfb-run
// launch(name) gives {name, tab(width, height), close()}; a tab is one
// page: goto(url), run(fn, arg) (fn's source is run in the page and its
// value, awaited, comes back), waitFor(fn, arg), click, hover, focus
// (CSS selectors), press(key), type(text) (into what has the focus),
// back(), screenshot(file), close(), and `errors`, the page's script
// errors seen so far (the puppeteer engines; WebKitWebDriver reports none).
'use strict';
const fs = require('fs');

const TIMEOUT = 30000;

// The page-side wrapper run() puts around a function's source.
const CALL = '(async (source, arg) => (0, eval)("(" + source + ")")(arg))';

async function poll(tab, fn, arg, timeout) {
  const end = Date.now() + (timeout || TIMEOUT);
  for (;;) {
    const value = await tab.run(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + String(fn).replace(/\s+/g, ' ').slice(0, 160));
    await new Promise((r) => setTimeout(r, 40));
  }
}

async function launchPuppeteer(name) {
  const puppeteer = require('puppeteer-core');
  const chromium = name === 'chromium';
  const browser = await puppeteer.launch({
    browser: chromium ? 'chrome' : 'firefox',
    executablePath: chromium ? (process.env.BRACKLE_CHROMIUM || '/usr/bin/chromium')
      : (process.env.BRACKLE_FIREFOX || '/usr/bin/firefox-esr'),
    headless: true,
    args: chromium ? ['--no-sandbox', '--disable-gpu'] : [],
    protocolTimeout: 120000,
  });
  return {
    name,
    async tab(width, height) {
      const page = await browser.newPage();
      await page.setViewport({ width: width || 1100, height: height || 900 });
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      page.on('requestfailed', (request) => errors.push('request failed: ' + request.url()));
      const tab = {
        errors,
        async goto(url) { await page.goto(url); },
        async run(fn, arg) {
          return page.evaluate((source, value) => (0, eval)('(' + source + ')')(value), String(fn), arg === undefined ? null : arg);
        },
        waitFor(fn, arg, timeout) { return poll(tab, fn, arg, timeout); },
        async click(selector) { await page.click(selector); },
        async hover(selector) { await page.hover(selector); },
        async focus(selector) { await page.focus(selector); },
        async press(key) { await page.keyboard.press(key); },
        async type(text) { await page.keyboard.type(text); },
        async back() { await tab.run(() => history.back()); },
        async forward() { await tab.run(() => history.forward()); },
        async screenshot(file) { await page.screenshot({ path: file }); },
        async close() { await page.close(); },
      };
      return tab;
    },
    async close() { await browser.close(); },
  };
}

async function launchWebKit() {
  const { Builder, By, Key } = require('selenium-webdriver');
  const { DriverService } = require('selenium-webdriver/remote');
  const { findFreePort } = require('selenium-webdriver/net/portprober');
  const port = await findFreePort('127.0.0.1');
  const service = new DriverService.Builder(process.env.BRACKLE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver')
    .setPort(port).setHostname('127.0.0.1').build();
  const url = await service.start();
  const binary = process.env.BRACKLE_WEBKIT_BROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
  const driver = await new Builder().usingServer(url).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary, args: ['--automation'] },
  }).build();
  await driver.manage().setTimeouts({ script: 120000 });
  const keys = { ArrowRight: Key.ARROW_RIGHT, ArrowLeft: Key.ARROW_LEFT, Tab: Key.TAB, Enter: Key.ENTER, Home: Key.HOME, End: Key.END };
  // The session's own window stays on about:blank; each tab is a window of
  // its own (a fresh history), closed back to that one.
  const home = await driver.getWindowHandle();
  let current = home;
  return {
    name: 'webkit',
    async tab(width, height) {
      if (current !== home) await driver.switchTo().window(home);
      await driver.switchTo().newWindow('window');
      const handle = await driver.getWindowHandle();
      current = handle;
      const here = async () => {
        if (current !== handle) { await driver.switchTo().window(handle); current = handle; }
      };
      await driver.manage().window().setRect({ width: width || 1100, height: height || 900 });
      const find = async (selector) => { await here(); return driver.findElement(By.css(selector)); };
      const tab = {
        errors: [],
        async goto(to) { await here(); await driver.get(to); },
        async run(fn, arg) {
          await here();
          const answer = await driver.executeAsyncScript(
            'const done = arguments[arguments.length - 1];' +
            CALL + '(arguments[0], arguments[1]).then((value) => done({ value }), (e) => done({ error: String(e) }));',
            String(fn), arg === undefined ? null : arg);
          if (answer.error) throw new Error(answer.error);
          return answer.value;
        },
        waitFor(fn, arg, timeout) { return poll(tab, fn, arg, timeout); },
        async click(selector) { await (await find(selector)).click(); },
        async hover(selector) {
          const element = await find(selector);
          await driver.actions({ async: true }).move({ origin: element }).perform();
        },
        async focus(selector) { await tab.run((s) => document.querySelector(s).focus(), selector); },
        async press(key) { await here(); await driver.actions({ async: true }).sendKeys(keys[key] || key).perform(); },
        async type(text) { await here(); await driver.actions({ async: true }).sendKeys(text).perform(); },
        async back() { await tab.run(() => history.back()); },
        async forward() { await tab.run(() => history.forward()); },
        async screenshot(file) { await here(); fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64')); },
        async close() {
          await here();
          await driver.close();
          await driver.switchTo().window(home);
          current = home;
        },
      };
      return tab;
    },
    async close() {
      await driver.quit();
      await service.kill();
    },
  };
}

// REQUIRES: name one of 'chromium', 'firefox', 'webkit'.
function launch(name) {
  if (name === 'webkit') return launchWebKit();
  if (name === 'chromium' || name === 'firefox') return launchPuppeteer(name);
  throw new Error('no browser engine named ' + name);
}

module.exports = { launch, engines: ['chromium', 'firefox', 'webkit'] };
