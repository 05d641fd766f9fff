'use strict';
// Memory of the language server, read from /proc, each figure beside its
// bound, a figure past it marked PAST THE BOUND (and the exit status 1):
// - the peak of every check of a generated program of 1, 10 and 40 MB, its
//   open and the changes after it, at most 8 times the document;
// - what the server holds once every document is closed, at most 8 MB above
//   its rest;
// - a large document giving way to a small one, a burst of changes, and
//   requests whose answers the client does not read, each within
//   max(64 MB, 16 × the largest message's body);
// - every message shape of semantic_bench's family `Сообщения/` at its
//   larger size, sent as it is, within max(64 MB, 16 × its body).
//
//   node bench/semantic/memory.js SERVER GENERATOR [SEMANTIC_BENCH]
//
// SERVER is the built вокра_lsp, GENERATOR the built generated_program,
// SEMANTIC_BENCH the built semantic_bench, which lists the message shapes
// (without it they are left out).
const fs = require('node:fs');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { listen, handshake } = require(path.join(__dirname, '../../tests/вокра_lsp/client/session'));

const [server, generator, semanticBench] = require.main === module ? process.argv.slice(2) : [];
if (require.main === module && (!server || !generator)) {
  console.error('usage: node memory.js SERVER GENERATOR [SEMANTIC_BENCH]');
  process.exit(2);
}

const URI = 'file:///tmp/bench.код';
const MB = 1 << 20;
const mb = (bytes) => (bytes / MB).toFixed(1);

function status(pid) {
  const text = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)[1]) * 1024;
  return { rss: kb('VmRSS'), peak: kb('VmHWM') };
}

// The memory bound of a text, or of a message with this body.
const boundOf = (bytes) => Math.max(64 * MB, 16 * bytes);

let failures = 0;
// `text` with the mark when `within` is false.
function verdict(text, within) {
  if (within) return text;
  ++failures;
  return `${text} PAST THE BOUND`;
}

// A server behind the protocol client library; its notifications of
// diagnostics are queued and taken one by one, however long a check takes.
async function initialized(program = server) {
  const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  // Writes still pending when the server is ended are dropped.
  child.stdin.on('error', () => {});
  child.on('exit', () => connection.dispose());
  const items = [];
  const waiting = [];
  const connection = listen(child, {
    push: (params) => (waiting.length ? waiting.shift()(params) : items.push(params)),
  });
  await handshake(connection);
  const next = () => (items.length ? Promise.resolve(items.shift()) : new Promise((r) => waiting.push(r)));
  const notify = (method, params) => connection.sendNotification(method, params);
  // Answered after everything sent before it has been handled.
  const roundTrip = () => connection.sendRequest('vokra/unknown', {});
  return { child, connection, next, notify, roundTrip };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Requests still being written to a server that has been ended fail so.
process.on('unhandledRejection', (error) => {
  if (error?.code !== 'EPIPE' && error?.code !== 'ERR_STREAM_DESTROYED') throw error;
});

// The peak of the resident size while `work` runs, from the moment the
// high-water mark is reset until the server has answered a request sent after
// it (so freeing what the work built is included).
async function peakWhile(s, work) {
  fs.writeFileSync(`/proc/${s.child.pid}/clear_refs`, '5');
  await work();
  await s.roundTrip();
  return status(s.child.pid).peak;
}

// The peak while one notification is handled; its diagnostics must be none.
async function peakOf(s, method, params) {
  return peakWhile(s, async () => {
    await s.notify(method, params);
    const published = await s.next();
    if (published.diagnostics.length) throw new Error(JSON.stringify(published.diagnostics[0]));
  });
}

// The server at rest once it has checked and closed a generated program of
// 100 lines, every construct of the larger ones and a few kilobytes: the code
// that checking runs is then in memory (about 1 MB, which would otherwise
// count as part of the first check, whatever the document's size).
async function warmedUp(program = server, programs = generator) {
  const s = await initialized(program);
  const uri = 'file:///tmp/warm-up.код';
  const text = execFileSync(programs, ['100']).toString();
  await s.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'vokra', version: 1, text } });
  await s.next();
  await s.notify('textDocument/didClose', { textDocument: { uri } });
  await s.next();
  await s.roundTrip();
  return s;
}

const generated = (lines) => execFileSync(generator, [String(lines)], { maxBuffer: 1 << 30 }).toString();

// The open of a generated document and then `changes` changes of it, each
// sent after the diagnostics of the one before: the peak of every check
// above the server at rest before the open, at most 8 times the document.
async function peaksOfChecks(lines, changes) {
  const text = generated(lines);
  const size = Buffer.byteLength(text);
  const s = await warmedUp();
  const idle = status(s.child.pid).rss;
  const peaks = [
    await peakOf(s, 'textDocument/didOpen', { textDocument: { uri: URI, languageId: 'vokra', version: 1, text } }),
  ];
  for (let i = 0; i < changes; ++i)
    peaks.push(
      await peakOf(s, 'textDocument/didChange', {
        textDocument: { uri: URI, version: i + 2 },
        contentChanges: [{ text: `${text}// ${i}\n` }],
      }),
    );
  const times = peaks.map((peak) => (peak - idle) / size);
  const shown = times.map((t) => `${t.toFixed(1)}×`);
  console.log(
    verdict(
      `${lines} lines (${mb(size)} MB), peak above the ${mb(idle)} MB at rest as a multiple of the ` +
        `document (at most 8): open ${shown[0]}, then ${changes} changes ${shown.slice(1).join(' ')}`,
      times.every((t) => t <= 8),
    ),
  );
  s.child.kill();
}

// `count` documents of a generated program opened, then all closed: what the
// server holds then, at most 8 MB above its rest before the first open.
async function closingAll(count, lines) {
  const text = generated(lines);
  const s = await warmedUp();
  const idle = status(s.child.pid).rss;
  const uri = (i) => `file:///tmp/bench-${i}.код`;
  for (let i = 0; i < count; ++i) {
    await s.notify('textDocument/didOpen', {
      textDocument: { uri: uri(i), languageId: 'vokra', version: 1, text: `${text}// ${i}\n` },
    });
    await s.next();
  }
  await s.roundTrip();
  const open = status(s.child.pid).rss;
  for (let i = 0; i < count; ++i) {
    await s.notify('textDocument/didClose', { textDocument: { uri: uri(i) } });
    await s.next();
  }
  await s.roundTrip();
  const closed = status(s.child.pid).rss;
  console.log(
    verdict(
      `${count} documents of ${(Buffer.byteLength(text) / 1024).toFixed(0)} KB opened, then all closed: ` +
        `${mb(idle)} MB at rest, ${mb(open)} MB with all open, ${mb(closed)} MB once closed ` +
        `(at most 8 MB above the rest)`,
      closed - idle <= 8 * MB,
    ),
  );
  s.child.kill();
}

// A small document opened, then a large one changed many times, then the
// small text again: the resident size at the end beside the one after the
// first open of the small text.
async function settling(lines, changes) {
  const text = generated(lines);
  const small = 'функция а() конец\n';
  const s = await initialized();
  await s.notify('textDocument/didOpen', { textDocument: { uri: URI, languageId: 'vokra', version: 1, text: small } });
  await s.next();
  await s.roundTrip();
  const first = status(s.child.pid).rss;
  let version = 1;
  const change = async (contents) => {
    await s.notify('textDocument/didChange', {
      textDocument: { uri: URI, version: ++version },
      contentChanges: [{ text: contents }],
    });
    await s.next();
  };
  for (let i = 0; i < changes; ++i) await change(`${text}// ${i}\n`);
  await s.roundTrip();
  const large = status(s.child.pid).rss;
  await change(small);
  await s.roundTrip();
  const settled = status(s.child.pid).rss;
  console.log(
    `${changes} changes of ${mb(Buffer.byteLength(text))} MB, then a one-line text: ` +
      `${mb(large)} MB after the changes, ${mb(settled)} MB after the one-line text, ` +
      `${(settled / first).toFixed(2)}× the ${mb(first)} MB after its first open`,
  );
  s.child.kill();
}

async function burstOfChanges(lines, count) {
  const text = generated(lines);
  const s = await initialized();
  const before = status(s.child.pid);
  const published = [];
  for (let i = 0; i < count; ++i) published.push(s.next());
  for (let i = 0; i < count; ++i)
    s.notify('textDocument/didChange', { textDocument: { uri: URI, version: i + 2 }, contentChanges: [{ text: `${text}// ${i}\n` }] });
  await Promise.all(published);
  const after = status(s.child.pid);
  const bound = boundOf(Buffer.byteLength(text));
  console.log(
    verdict(
      `${count} changes of ${mb(Buffer.byteLength(text))} MB sent at once: ` +
        `${mb(before.rss)} MB at rest, peak ${mb(after.peak)} MB (bound ${mb(bound)} MB above the rest)`,
      after.peak - before.rss <= bound,
    ),
  );
  s.child.kill();
}

async function unreadAnswers(lines, count) {
  // Every completion answer lists the document's declarations.
  const text = generated(lines);
  const s = await initialized();
  const before = status(s.child.pid);
  await s.notify('textDocument/didOpen', { textDocument: { uri: URI, languageId: 'vokra', version: 1, text } });
  await s.next();
  s.child.stdout.pause();
  for (let i = 0; i < count; ++i)
    s.connection.sendRequest('textDocument/completion', { textDocument: { uri: URI }, position: { line: 0, character: 0 } }).catch(() => {});
  await sleep(3000);
  const held = status(s.child.pid);
  const bound = boundOf(Buffer.byteLength(text));
  console.log(
    verdict(
      `${count} completion requests on ${lines} lines while the client reads nothing: ` +
        `the server holds ${mb(held.rss)} MB, peak ${mb(held.peak)} MB (bound ${mb(bound)} MB above the rest)`,
      held.peak - before.rss <= bound,
    ),
  );
  s.child.kill();
}

// The message shapes of semantic_bench, each name with its larger size.
function messageShapes() {
  if (!semanticBench) return [];
  const listed = execFileSync(semanticBench, ['--benchmark_list_tests']).toString().split('\n');
  const larger = new Map();
  for (const line of listed) {
    const match = /^Сообщения\/([^/]+)\/(\d+)$/.exec(line);
    if (match) larger.set(match[1], Math.max(larger.get(match[1]) ?? 0, Number(match[2])));
  }
  return [...larger];
}

// Every message shape, at its larger size and at eight times it, sent as it
// is to a server at rest that has the document open: the peak while it is
// handled (and answered).
async function messages() {
  const s = await warmedUp();
  await s.notify('textDocument/didOpen', {
    textDocument: { uri: 'file:///tmp/bench.kod', languageId: 'vokra', version: 1, text: 'функция главная() конец\n' },
  });
  await s.next();
  for (const [name, size] of messageShapes().flatMap(([n, larger]) => [[n, larger], [n, 8 * larger]])) {
    const body = execFileSync(generator, [name, String(size)], { maxBuffer: 1 << 30 });
    const idle = status(s.child.pid).rss;
    const peak = await peakWhile(s, async () => {
      s.child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]));
    });
    const bound = boundOf(body.length);
    console.log(
      verdict(
        `message ${name} (${mb(body.length)} MB): peak +${mb(Math.max(0, peak - idle))} MB ` +
          `(bound ${mb(bound)} MB)`,
        peak - idle <= bound,
      ),
    );
  }
  s.child.kill();
}

async function main() {
  // About 1, 10 and 40 MB.
  for (const lines of [26000, 261000, 1045000]) await peaksOfChecks(lines, 3);
  await closingAll(200, 10500);
  await settling(100000, 60);
  await burstOfChanges(100000, 50);
  await unreadAnswers(10000, 3000);
  await messages();
}

module.exports = { MB, status, peakWhile, warmedUp, boundOf, verdict, failures: () => failures };

if (require.main === module)
  main().then(
    () => process.exit(failures ? 1 : 0),
    (error) => {
      console.error(error);
      process.exit(1);
    },
  );
