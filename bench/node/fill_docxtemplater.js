// Fills one DOCX template N times with docxtemplater, the peer the C++ fill is
// measured against. Usage: node fill_docxtemplater.js TEMPLATE.docx VALUES.json N [OUT.docx]
// VALUES.json maps each placeholder key (without braces) to its text. Prints
// one JSON line: {"iterations":N,"total_ms":..,"bytes":..}. Time covers the
// fills only (unzip, render, zip), not the start of node or the file reads.
"use strict";
const fs = require("fs");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");

const [templatePath, valuesPath, countText, outPath] = process.argv.slice(2);
if (!templatePath || !valuesPath || !countText) {
    console.error("usage: node fill_docxtemplater.js TEMPLATE.docx VALUES.json N [OUT.docx]");
    process.exit(2);
}
const template = fs.readFileSync(templatePath, "binary");
const values = JSON.parse(fs.readFileSync(valuesPath, "utf8"));
const n = Number(countText);

let out = null;
const start = process.hrtime.bigint();
for (let i = 0; i < n; i++) {
    const doc = new Docxtemplater(new PizZip(template), {
        delimiters: { start: "{{", end: "}}" },
        paragraphLoop: true,
        linebreaks: true,
    });
    doc.render(values);
    out = doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" });
}
const totalMs = Number(process.hrtime.bigint() - start) / 1e6;
if (outPath && out) fs.writeFileSync(outPath, out);
console.log(JSON.stringify({ iterations: n, total_ms: totalMs, bytes: out ? out.length : 0 }));
