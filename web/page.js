"use strict";
// The page's side of the Calculate command: it hands the four input texts and the browser's
// number conventions to the core, then plays back what the core did, one message box at a time.
(() => {
  const inputIds = ["Text1", "Text2", "Text3", "Text4"];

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

  function start(core) {
    let running = false;
    calculateButton.addEventListener("click", async () => {
      if (running) return; // a box of the last click is still open
      running = true;
      try {
        const texts = inputIds.map((id) => document.getElementById(id).value);
        await playBack(core.calculate(texts, numberConventions()));
      } finally {
        running = false;
      }
    });
    document.getElementById("Text1").focus();
    document.documentElement.setAttribute("data-ready", "");
  }

  // The wasm is inlined as base64, given to the module so that it fetches nothing.
  const wasmText = atob(document.getElementById("CoreWasm").textContent.trim());
  const wasmBinary = Uint8Array.from(wasmText, (c) => c.charCodeAt(0));
  createVarnokeCore({ wasmBinary }).then(start);
})();
