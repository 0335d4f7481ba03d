"use strict";
// The page's side of the Calculate command: it hands the input texts and the browser's
// number conventions to the core, then plays back what the core did, one message box at a time.
(() => {
  // The input fields' ids in the order the core reads them, from its table of the inputs.
  let inputIds = [];
  const inputField = (name, core) => core.inputFields().find((f) => f.name === name).field;

  // The conventions of the browser's language, as the window takes them from the system locale:
  // decimal and group symbols, the group sizes and the zero digit, read off a formatted number.
  function numberConventions() {
    const format = new Intl.NumberFormat(undefined, { useGrouping: true });
    const parts = format.formatToParts(1234567890.5);
    const part = (type, fallback) => parts.find((p) => p.type === type)?.value ?? fallback;
    const groups = parts.filter((p) => p.type === "integer").map((p) => [...p.value].length);
    const decimalSeparator = part("decimal", ".");
    const primaryGroupSize = groups.length >= 2 ? groups[groups.length - 1] : 3;
    const secondaryGroupSize = groups.length >= 3 ? groups[groups.length - 2] : primaryGroupSize;
    return {
      decimalSeparator,
      groupSeparator: part("group", decimalSeparator === "," ? "." : ","),
      zeroDigit: [...format.format(0)][0],
      primaryGroupSize,
      secondaryGroupSize,
    };
  }

  const box = document.getElementById("MessageBox");
  const boxTitle = document.getElementById("MessageTitle");
  const boxText = document.getElementById("MessageText");
  const boxButton = document.getElementById("MessageOk");
  const calculateButton = document.getElementById("Command1");

  // The command goes on the moment the box is dismissed, not when the browser gets round to its
  // close event (a frame later in Chromium), and a late close event of one box must not dismiss
  // the next.
  let dismiss = null;
  function dismissBox() {
    const resume = dismiss;
    dismiss = null;
    if (box.open) box.close();
    resume?.();
  }
  boxButton.addEventListener("click", dismissBox);
  box.addEventListener("cancel", (event) => {
    event.preventDefault(); // Escape dismisses the box as 确定 does
    dismissBox();
  });
  box.addEventListener("close", () => {
    if (!box.open && dismiss) dismissBox(); // closed by the browser itself
  });

  // Resolves once the user has dismissed the box, by 确定 or Escape.
  function showMessage(prompt, title, icon) {
    boxTitle.textContent = title;
    boxText.textContent = prompt;
    box.dataset.icon = icon;
    return new Promise((resolve) => {
      dismiss = resolve;
      box.showModal();
      boxButton.focus();
    });
  }

  function writeField(id, text) {
    const field = document.getElementById(id);
    field.value = text;
    // A result shows 15 digits in a field a few digits wide; the tooltip shows them all.
    field.title = text;
  }

  async function playBack(steps) {
    for (const step of steps) {
      if (step.kind === "message") {
        await showMessage(step.prompt, step.title, step.icon);
        calculateButton.focus();
      } else {
        writeField(step.field, step.text);
      }
    }
  }

  // The 导出 section: the standard waveguides, and the files of the last design that reached all
  // seven results, made by the core as varnoke-calc --export makes them.
  const exportForm = document.getElementById("ExportForm");
  const exportHint = document.getElementById("ExportHint");
  const exportStatus = document.getElementById("ExportStatus");
  const exportChoice = (id) => document.getElementById(id);
  const svgOnly = ["ExportPage", "ExportTabs"];
  const fileTypes = {
    stl: { name: () => "horn.stl", type: "model/stl" },
    svg: { name: (page) => `horn-${page}.svg`, type: "image/svg+xml" },
    openems: { name: () => "horn.py", type: "text/x-python" },
  };
  const invalidText = {
    wall: "壁厚须为正的毫米数，请检查！",
    tabs: "粘接边的宽度须为 0 或正的毫米数，请检查！",
  };

  function setUpWaveguides(core) {
    const list = exportChoice("Waveguide");
    const guides = core.waveguideList(numberConventions());
    for (const guide of guides) {
      const option = document.createElement("option");
      option.value = guide.eia;
      option.textContent = `${guide.eia} · ${guide.iec} · ${guide.bj}（${guide.a} × ${guide.b} mm，${guide.low}–${guide.high} GHz）`;
      list.append(option);
    }
    const sideIds = [inputField("a", core), inputField("b", core)];
    const sides = () => sideIds.map((id) => document.getElementById(id));
    // The sides in the numbers of the moment, as a calculation reads them.
    let filled = null;
    list.addEventListener("change", () => {
      filled = core.waveguideList(numberConventions()).find((g) => g.eia === list.value) ?? null;
      if (!filled) return;
      const [a, b] = sides();
      a.value = filled.a;
      b.value = filled.b;
    });
    // Typing other sides leaves the list naming no guide.
    for (const field of sides()) {
      field.addEventListener("input", () => {
        const [a, b] = sides();
        if (filled && (a.value !== filled.a || b.value !== filled.b)) {
          list.value = "";
          filled = null;
        }
      });
    }
  }

  let exported = null; // the texts and conventions of the design the files are made from
  let downloadAddress = null;

  function offerExport(texts, conventions, complete) {
    exported = complete ? { texts, conventions } : null;
    exportForm.hidden = !complete;
    exportHint.hidden = complete;
    exportStatus.textContent = "";
    const [a, b, freq, gain] = texts.map((text) => text.trim());
    document.getElementById("ExportDesign").textContent = complete
      ? `上次计算的设计：a = ${a} mm，b = ${b} mm，Freq = ${freq} GHz，Gain = ${gain}`
      : "";
  }

  function followKind() {
    const svg = exportChoice("ExportKind").value === "svg";
    for (const id of svgOnly) exportChoice(id).disabled = !svg;
  }

  function saveFile(bytes, name, type) {
    if (downloadAddress) URL.revokeObjectURL(downloadAddress);
    downloadAddress = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = downloadAddress;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
  }

  function exportNow(core) {
    if (!exported) return;
    const kind = exportChoice("ExportKind").value;
    const page = exportChoice("ExportPage").value;
    const svg = kind === "svg";
    for (const id of ["ExportWall", "ExportTabs"]) exportChoice(id).removeAttribute("aria-invalid");
    const answer = core.exportFile(exported.texts, exported.conventions, {
      kind,
      length: exportChoice("ExportLength").value,
      page: svg ? page : "a4",
      wall: exportChoice("ExportWall").value,
      tabs: svg ? exportChoice("ExportTabs").value : "0",
    });
    if (answer.invalid) {
      const field = exportChoice(answer.invalid === "wall" ? "ExportWall" : "ExportTabs");
      field.setAttribute("aria-invalid", "true");
      exportStatus.textContent = invalidText[answer.invalid];
      field.focus();
      return;
    }
    if (answer.refusal) {
      exportStatus.textContent = answer.refusal;
      return;
    }
    const file = fileTypes[kind];
    const name = file.name(page);
    saveFile(answer.bytes, name, file.type);
    exportStatus.textContent = `已生成 ${name}（${answer.bytes.length.toLocaleString()} 字节）`;
  }

  function start(core) {
    inputIds = core.inputFields().map((f) => f.field);
    let running = false;
    calculateButton.addEventListener("click", async () => {
      if (running) return; // a box of the last click is still open
      running = true;
      try {
        const texts = inputIds.map((id) => document.getElementById(id).value);
        const conventions = numberConventions();
        await playBack(core.calculate(texts, conventions));
        offerExport(texts, conventions, core.designComplete(texts, conventions));
      } finally {
        running = false;
      }
    });
    setUpWaveguides(core);
    exportChoice("ExportKind").addEventListener("change", followKind);
    followKind();
    document.getElementById("ExportButton").addEventListener("click", () => exportNow(core));
    document.getElementById(inputIds[0]).focus();
    document.documentElement.setAttribute("data-ready", "");
  }

  // The wasm is inlined as base64, given to the module so that it fetches nothing.
  const wasmText = atob(document.getElementById("CoreWasm").textContent.trim());
  const wasmBinary = Uint8Array.from(wasmText, (c) => c.charCodeAt(0));
  createVarnokeCore({ wasmBinary }).then(start);
})();
