// The scoreboard page of a real run: norvel-host --follow --rates --serve 127.0.0.1:0 (a
// port the system picks, which the run names) on a log written in steps, opened in Debian's
// chromium through puppeteer-core. A QSO appended to the log must show on the open page,
// pushed to it (the time it took is printed), first of its last QSOs with what its line says
// it was worth, and every one of those, from the first summary on, with its worth known; 50
// viewers following the updates at once (loopback) and closed again leave the page
// updating; the page fits a club screen, a small screen and a phone (layout.js); and the
// live lines and the final summary are those of the same steps without --serve. A
// screenshot of the page at each size is left for the docs. Every wait ends when what it
// waits for comes, or after kPatience.
// node live-page-test.js NORVEL_HOST SAMPLE_LOG SCREENSHOT-PREFIX
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { checkSizes, sizes } = require('./layout.js');
// Without its tools the test is skipped (CTest's SKIP_RETURN_CODE), saying how to install them.
const kSkipped = 77;
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  console.error('live page test: skipped: puppeteer-core is not installed beside this script: scripts/install-deps.sh test installs it');
  process.exit(kSkipped);
}

const [hostPath, samplePath, screenshotPrefix] = process.argv.slice(2);
const chromium = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find((p) => fs.existsSync(p));
if (!chromium) {
  console.error("live page test: skipped: Debian's chromium is not installed: scripts/install-deps.sh test installs it");
  process.exit(kSkipped);
}
const sample = fs.readFileSync(samplePath, 'utf8').split('\n');
// The sample holds one record a line after its six header lines.
const record = (n) => sample[5 + n] + '\n';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A bound for a loaded machine, not a speed asked for.
const kPatience = 60000;

function fail(message) {
  console.error('live page test: ' + message);
  process.exitCode = 1;
}

// norvel-host following folder/log.adi, its standard output and error gathered.
function follow(folder, extra) {
  const args = ['--follow', '--rates', '--workdir', path.join(folder, 'state'), ...extra, path.join(folder, 'log.adi')];
  const child = spawn(hostPath, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  const run = { child, out: '', err: '' };
  child.stdout.on('data', (d) => (run.out += d));
  child.stderr.on('data', (d) => (run.err += d));
  run.ended = new Promise((resolve) => child.on('exit', resolve));
  // What matches pattern in the output from offset from on (in standard error with said).
  const waitFor = async (stream, pattern, what, from) => {
    for (const until = Date.now() + kPatience; Date.now() < until; await sleep(20)) {
      const m = run[stream].slice(from).match(pattern);
      if (m) return m;
    }
    throw new Error(`no ${what} within ${kPatience / 1000} s; printed:\n${run.out}\n${run.err}`);
  };
  run.printed = (pattern, what, from = 0) => waitFor('out', pattern, what, from);
  run.said = (pattern, what) => waitFor('err', pattern, what, 0);
  return run;
}

// The same steps for both runs: the log's first QSOs but its last few, then those one at a
// time; after the first summary and after each QSO, what step(n, line, appended, run) does
// with the score and the QSO's line.
const firstQsos = 300;
const lastQso = 304;
async function steps(extra, step) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'live-page-'));
  const log = path.join(folder, 'log.adi');
  fs.writeFileSync(log, sample.slice(0, 6 + firstQsos).join('\n') + '\n');
  const run = follow(folder, extra);
  try {
    const first = await run.printed(/^Score = \d+ \+ \d+ = (\d+)/m, 'first summary');
    await run.printed(/^Projected score.*$/m, 'first summary');
    await step(firstQsos, { score: first[1] }, Date.now(), run);
    for (let n = firstQsos + 1; n <= lastQso; ++n) {
      const before = run.out.length;
      fs.appendFileSync(log, record(n));
      const appended = Date.now();
      const m = await run.printed(/^(\d\d:\d\d) (\S+) (\S+): (.*), score (\d+) \(([+-]\d+)\)$/m, `line of QSO ${n}`, before);
      await step(n, { time: m[1], call: m[2], band: m[3], said: m[4], score: m[5], change: m[6] }, appended, run);
      await run.printed(/^Projected score.*\n/m, `score window of QSO ${n}`, before);
    }
    run.child.stdin.end();
    await run.ended;
    return run;
  } finally {
    run.child.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A viewer that follows the updates without a browser; done() once it got an update
// carrying the score, close() ends it.
function viewer(url, score) {
  let resolveSeen;
  const seen = new Promise((r) => (resolveSeen = r));
  let text = '';
  const request = http.get(url + 'events', (res) => {
    res.on('data', (d) => {
      text += d;
      if (text.includes(`id="total-score">${score}<`)) resolveSeen(true);
    });
  });
  request.on('error', () => {});
  request.setTimeout(kPatience, () => request.destroy());
  return { seen: (s) => { score = s; return seen; }, close: () => request.destroy(), text: () => text };
}

async function main() {
  const alone = await steps([], async () => {});

  let url;
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage'] });
  let page;
  let crowd = [];
  try {
    const served = await steps(['--serve', '127.0.0.1:0'], async (n, line, appended, run) => {
      if (!page) {
        [url] = await run.said(/http:\/\/127\.0\.0\.1:\d+\//, 'address of the page');
        page = await browser.newPage();
        page.setDefaultTimeout(kPatience);
        await page.setViewport(sizes.find((s) => s.name === 'phone').viewport);
        await page.goto(url, { waitUntil: 'load' });
      }
      const logged = n > firstQsos;
      await page
        .waitForFunction((s) => document.getElementById('total-score')?.textContent === s, { timeout: kPatience },
                         line.score)
        .then(() => logged && console.log(`QSO ${n}: score ${line.score} on the page ${Date.now() - appended} ms after it was logged`))
        .catch(async () => fail(`QSO ${n}: score ${line.score} not on the page (it shows ${
          await page.$eval('#total-score', (e) => e.textContent)})`));
      // The QSO heads the last ones, worth what its line says; none of them is worth an unknown.
      const shown = await page.evaluate(() => ({
        logTime: document.getElementById('log-time')?.textContent,
        rows: [...document.querySelectorAll('.recent tbody tr')].map((r) => [...r.cells].map((c) => c.textContent.replace(/\s+/g, ' ').trim())),
      }));
      if (logged) {
        const said = line.said.split(', ').filter((w) => w !== 'ok').join(' ');
        const wanted = [line.time, line.call, line.band, (line.change + ' ' + said).trim()];
        const first = shown.rows[0] || [];
        if (JSON.stringify([first[0], first[1], first[2], first[4]]) !== JSON.stringify(wanted))
          fail(`QSO ${n}: the page's last QSO reads ${JSON.stringify(first)}, its line ${JSON.stringify(wanted)}`);
        if (!shown.logTime?.endsWith(' ' + line.time)) fail(`QSO ${n}: the log's time reads ${shown.logTime}, not ${line.time}`);
      }
      if (shown.rows.length !== 10 || shown.rows.some((r) => !/^[+-]\d+/.test(r[4])))
        fail(`QSO ${n}: the last QSOs read ${JSON.stringify(shown.rows)}`);
      if (n === firstQsos + 2) {
        // 50 viewers at once follow the next QSO, then go.
        crowd = Array.from({ length: 50 }, () => viewer(url, null));
      } else if (n === firstQsos + 3) {
        let timer;
        const patience = new Promise((r) => (timer = setTimeout(() => r(false), kPatience)));
        const got = await Promise.race([Promise.all(crowd.map((v) => v.seen(line.score))), patience]).finally(() =>
          clearTimeout(timer));
        if (!got) fail(`not all 50 viewers got score ${line.score}`);
        else console.log(`50 viewers got score ${line.score}`);
        crowd.forEach((v) => v.close());
      } else if (n === lastQso) {
        // Once the chart of the last QSO is drawn too (at most one a second): its title
        // carries the score.
        await page
          .waitForFunction((s) => document.querySelector('.chart svg')?.textContent.includes(`score ${s},`),
                           { timeout: kPatience }, line.score)
          .catch(() => fail(`the chart never showed score ${line.score}`));
        await checkSizes(page, fail, (size) => `${screenshotPrefix}-${size}.png`);
      }
    });
    if (served.out !== alone.out) fail('the live lines with --serve differ from those without:\n' + served.out + '\n---\n' + alone.out);
    if (!/the score page is at http:\/\/127\.0\.0\.1:\d+\//.test(served.err)) fail('the run did not say where its page is: ' + served.err);
  } finally {
    crowd.forEach((v) => v.close());
    await browser.close();
  }
}

main().catch((e) => fail(e.stack || String(e)));
