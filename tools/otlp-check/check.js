#!/usr/bin/env node
// Checks OTLP/HTTP JSON bodies against the OTLP protobuf definitions (the generated code that
// @opentelemetry/otlp-transformer ships): each ExportLogsServiceRequest the collector recorded (and
// each ExportLogsServiceResponse it answered) is read with fromObject, verified, encoded to the
// binary form, decoded again and written back in the protobuf JSON mapping (int64 as decimal text,
// enums as numbers). Anything that does not come back exactly as sent is a field the schema does
// not know, a value of the wrong type or a mapping rule broken.
//
// Usage: check.js RECEIVED.jsonl   (the collector's --out file; only OTLP requests are looked at)
// Exit 0 when every body holds, 1 with the differences, 2 on bad input.
'use strict';
const fs = require('fs');
const path = require('path');

const root = require(path.join(__dirname, 'node_modules/@opentelemetry/otlp-transformer/build/src/generated/root.js'));
const logs = root.opentelemetry.proto.collector.logs.v1;

// protobufjs leaves out default values (0, "", false, empty lists) when it writes a message back;
// a sender may leave them out as well, so they are taken out of the original before comparing.
function withoutDefaults(value) {
  if (Array.isArray(value)) return value.map(withoutDefaults);
  if (value === null || typeof value !== 'object') return value;
  const out = {};
  for (const [k, v] of Object.entries(value)) {
    if (v === 0 || v === '' || v === false || v === '0' || (Array.isArray(v) && v.length === 0)) {
      // A oneof member keeps its default: {"boolValue": false} is a value, not an absence.
      if (!['boolValue', 'intValue', 'doubleValue', 'stringValue'].includes(k)) continue;
    }
    out[k] = withoutDefaults(v);
  }
  return out;
}

function firstDifference(sent, back, where) {
  if (typeof sent !== typeof back || Array.isArray(sent) !== Array.isArray(back) || (sent === null) !== (back === null)) {
    return `${where}: sent ${JSON.stringify(sent)}, the schema reads ${JSON.stringify(back)}`;
  }
  if (Array.isArray(sent)) {
    if (sent.length !== back.length) return `${where}: ${sent.length} items sent, ${back.length} read`;
    for (let i = 0; i < sent.length; ++i) {
      const d = firstDifference(sent[i], back[i], `${where}[${i}]`);
      if (d) return d;
    }
    return null;
  }
  if (sent && typeof sent === 'object') {
    for (const k of Object.keys(sent)) {
      if (!(k in back)) return `${where}.${k}: not a field of the schema (or of the wrong type): ${JSON.stringify(sent[k]).slice(0, 120)}`;
      const d = firstDifference(sent[k], back[k], `${where}.${k}`);
      if (d) return d;
    }
    for (const k of Object.keys(back)) if (!(k in sent)) return `${where}.${k}: read but never sent`;
    return null;
  }
  return sent === back ? null : `${where}: sent ${JSON.stringify(sent)}, the schema reads ${JSON.stringify(back)}`;
}

function check(Type, body, name) {
  let message;
  try {
    message = Type.fromObject(body);
  } catch (e) {
    return `${name}: fromObject failed: ${e.message}`;
  }
  const invalid = Type.verify(message);
  if (invalid) return `${name}: ${invalid}`;
  const binary = Type.encode(message).finish();
  const back = Type.toObject(Type.decode(binary), { longs: String, enums: Number, bytes: String });
  return firstDifference(withoutDefaults(body), withoutDefaults(JSON.parse(JSON.stringify(back))), name);
}

function main() {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: check.js RECEIVED.jsonl');
    return 2;
  }
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.trim());
  let requests = 0, answers = 0, records = 0;
  const problems = [];
  for (const line of lines) {
    const r = JSON.parse(line);
    if (r.format !== 'otlp') continue;
    if (!r.body || typeof r.body !== 'object') {
      problems.push(`request ${r.n}: no JSON body (${r.error || 'empty'})`);
      continue;
    }
    ++requests;
    for (const rl of r.body.resourceLogs || []) for (const sl of rl.scopeLogs || []) records += (sl.logRecords || []).length;
    const d = check(logs.ExportLogsServiceRequest, r.body, `request ${r.n}`);
    if (d) problems.push(d);
    if (r.answer && r.answer !== '{}') {
      ++answers;
      const a = check(logs.ExportLogsServiceResponse, JSON.parse(r.answer), `answer ${r.n}`);
      if (a) problems.push(a);
    }
  }
  if (!requests) problems.push('no OTLP request in ' + file);
  for (const p of problems) console.log('otlp-check: ' + p);
  console.log(`otlp-check: ${requests} requests (${records} log records) and ${answers} answers read; ` +
              `${problems.length} problems`);
  return problems.length ? 1 : 0;
}

process.exitCode = main();
