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
      a.dispatchEvent(new Event("input")); // as typed: the hint follows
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

  // --- 性能分析: what the horn of the last complete calculation does ---

  const svgNs = "http://www.w3.org/2000/svg";
  // The plots' viewBox, 640 × 260, and the size of their labels on the screen: the labels keep
  // it however narrow the plot is drawn (a phone's 360 px), the axes making room for them.
  const plotWidth = 640;
  const plotHeight = 260;
  const labelPixels = 12;

  // The plot's box and label size in viewBox units, for the width it is drawn at.
  function plotLayout(svg) {
    const drawn = svg.getBoundingClientRect().width;
    const scale = drawn > 0 ? Math.max(1, plotWidth / drawn) : 1;
    const k = scale; // 1 where the plot is drawn at its own size, as in the window's layout
    return {
      left: 56 * k,
      right: plotWidth - 16,
      top: 16,
      bottom: plotHeight - 50 * k,
      font: labelPixels * k,
      k,
    };
  }

  // About count round steps (1, 2 or 5 times a power of ten) from low to high.
  function ticks(low, high, count) {
    const raw = (high - low) / count;
    const power = 10 ** Math.floor(Math.log10(raw));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const values = [];
    for (let v = Math.ceil(low / step - 1e-9) * step; v <= high + step * 1e-9; v += step) {
      values.push(Math.abs(v) < step * 1e-9 ? 0 : v);
    }
    return { values, digits: Math.max(0, -Math.floor(Math.log10(step) + 1e-9)) };
  }

  function element(name, attributes, text) {
    const node = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // A line plot of series over the same xs, in the box, with its axes, grid and labels.
  function drawPlot(svg, { xs, series, xRange, yRange, xLabel, yLabel, marker }) {
    const { left, right, top, bottom, font, k } = plotLayout(svg);
    const x = (v) => left + ((v - xRange[0]) / (xRange[1] - xRange[0] || 1)) * (right - left);
    const y = (v) => bottom - ((v - yRange[0]) / (yRange[1] - yRange[0] || 1)) * (bottom - top);
    // A level beyond the plot, or none at all (a null of the pattern), is drawn at its edge.
    const clamp = (v) => (Number.isNaN(v) ? yRange[0] : Math.min(yRange[1], Math.max(yRange[0], v)));
    const parts = document.createDocumentFragment();
    // Fewer ticks where the labels are larger, so that they keep apart.
    const xTicks = ticks(xRange[0], xRange[1], Math.max(5, Math.round(8 / k)));
    const yTicks = ticks(yRange[0], yRange[1], 5);
    const label = (attributes, text) =>
      element("text", { ...attributes, "font-size": font.toFixed(2) }, text);
    for (const v of xTicks.values) {
      parts.append(element("line", { x1: x(v), x2: x(v), y1: top, y2: bottom, class: "grid" }));
      parts.append(label({ x: x(v), y: bottom + 18 * k, "text-anchor": "middle" },
        v.toFixed(xTicks.digits)));
    }
    for (const v of yTicks.values) {
      parts.append(element("line", { x1: left, x2: right, y1: y(v), y2: y(v), class: "grid" }));
      parts.append(label({ x: left - 6 * k, y: y(v) + 4 * k, "text-anchor": "end" },
        v.toFixed(yTicks.digits)));
    }
    parts.append(element("rect", { x: left, y: top, width: right - left, height: bottom - top,
      fill: "none", stroke: "#000" }));
    if (marker !== undefined && marker >= xRange[0] && marker <= xRange[1]) {
      parts.append(element("line", { x1: x(marker), x2: x(marker), y1: top, y2: bottom,
        stroke: "#666", "stroke-dasharray": "4 3" }));
    }
    series.forEach(({ ys, colour, name }, index) => {
      const points = xs.map((v, i) => `${x(v).toFixed(2)},${y(clamp(ys[i])).toFixed(2)}`);
      parts.append(element("polyline", { points: points.join(" "), fill: "none",
        stroke: colour, "stroke-width": 2, "data-series": name }));
      if (series.length > 1) {
        const row = top + (14 + 20 * index) * k;
        parts.append(element("line", { x1: right - 110 * k, x2: right - 86 * k, y1: row,
          y2: row, stroke: colour, "stroke-width": 2 }));
        parts.append(label({ x: right - 80 * k, y: row + 4 * k }, name));
      }
    });
    parts.append(label({ x: (left + right) / 2, y: plotHeight - 6 * k, "text-anchor": "middle" },
      xLabel));
    const middle = (top + bottom) / 2;
    parts.append(label({ x: 14 * k, y: middle, "text-anchor": "middle",
      transform: `rotate(-90 ${14 * k} ${middle})` }, yLabel));
    svg.replaceChildren(parts);
  }

  const analysis = document.getElementById("analysis");
  const bandField = document.getElementById("AnalysisBand");
  const distanceField = document.getElementById("AnalysisDistance");
  const analysisError = document.getElementById("AnalysisError");
  const tableBody = document.querySelector("#AnalysisTable tbody");
  const csvButton = document.getElementById("AnalysisCsv");
  const plots = ["band-plot", "pattern-plot"].map((id) => document.getElementById(id));
  const fieldNames = { band: "频段", distance: "距离", freq: "工作频率" };

  function startAnalysis(core) {
    let design = null; // the four texts and the conventions of the last complete calculation
    let defaultBand = "";
    let drawn = null; // what the plots show: {design, result}
    // The fields an error can stand on: the band, the distance, and the design's frequency,
    // which the design's inputs give.
    const fields = {
      band: bandField,
      distance: distanceField,
      freq: document.getElementById(inputField("freq", core)),
    };

    function setInvalid(which, why) {
      for (const [name, field] of Object.entries(fields)) {
        if (name === which) field.setAttribute("aria-invalid", "true");
        else field.removeAttribute("aria-invalid");
      }
      analysisError.textContent = which ? `${fieldNames[which]}：${why}` : "";
    }

    // An empty band is the default one, as the note under it says.
    const band = () => bandField.value.trim() || defaultBand;

    function drawPlots({ result, frequency }) {
      const dbi = result.bandDbi;
      const low = Math.floor(Math.min(...dbi) - 0.25);
      const high = Math.ceil(Math.max(...dbi) + 0.25);
      const freq = result.bandFreq;
      drawPlot(plots[0], {
        xs: freq,
        series: [{ ys: dbi, colour: "#1f4f8f", name: "directivity" }],
        xRange: [Math.min(...freq), Math.max(...freq)],
        yRange: [low, high],
        xLabel: "频率（GHz）",
        yLabel: "dBi",
        marker: frequency,
      });
      drawPlot(plots[1], {
        xs: result.theta,
        series: [
          { ys: result.e, colour: "#1f4f8f", name: "E 面" },
          { ys: result.h, colour: "#d2691e", name: "H 面" },
        ],
        xRange: [0, 90],
        yRange: [-40, 0],
        xLabel: "偏离轴向的角度 θ（度）",
        yLabel: "dB",
      });
    }

    // What the plots and the table show no longer answers the fields: a figure of another horn
    // is taken away, one of this horn at other fields' values is marked stale until they are
    // put right.
    function withdraw() {
      const sameHorn = drawn && drawn.design === design;
      analysis.toggleAttribute("data-stale", Boolean(sameHorn));
      if (!sameHorn) {
        for (const plot of plots) plot.replaceChildren();
        tableBody.replaceChildren();
        drawn = null;
      }
    }

    function redraw() {
      if (!design) return;
      const result = core.analyse(design.texts, design.conventions, band(),
        distanceField.value.trim());
      if (!result) return;
      if (result.invalid) {
        setInvalid(result.invalid, result.why);
        csvButton.disabled = true;
        withdraw();
        return;
      }
      setInvalid(null);
      csvButton.disabled = false;
      analysis.removeAttribute("data-stale");
      drawn = { design, result, frequency: design.frequency };
      drawPlots(drawn);
      tableBody.replaceChildren(...result.table.map(({ name, column, unit, text }) => {
        const row = document.createElement("tr");
        for (const cell of [name, text || "—", text ? unit : ""]) {
          row.append(Object.assign(document.createElement("td"), { textContent: cell }));
        }
        row.cells[0].title = `CSV 列名：${column}`;
        return row;
      }));
    }

    // After each calculation: shown when it reached all seven results, hidden otherwise. The
    // band follows the feed unless the user typed one of their own.
    function calculated(texts, conventions) {
      const defaults = core.analysisDefaults(texts, conventions);
      design = defaults ? { texts, conventions } : null;
      analysis.hidden = !defaults;
      if (!defaults) {
        setInvalid(null);
        return;
      }
      const current = bandField.value.trim();
      if (current === "" || current === defaultBand) bandField.value = defaults.band;
      defaultBand = defaults.band;
      bandField.placeholder = defaults.band;
      design.frequency = defaults.frequency;
      document.getElementById("AnalysisHorn").textContent =
        `按 L 算出的喇叭：a = ${texts[0]} mm，b = ${texts[1]} mm，${texts[2]} GHz，增益 ${texts[3]}。`;
      redraw();
    }

    bandField.addEventListener("input", redraw);
    distanceField.addEventListener("input", redraw);
    // The labels keep their size on the screen when the plots are drawn wider or narrower.
    let drawnWidth = plots[0].getBoundingClientRect().width;
    new ResizeObserver(() => {
      const width = plots[0].getBoundingClientRect().width;
      if (drawn && !analysis.hidden && width > 0 && width !== drawnWidth) drawPlots(drawn);
      drawnWidth = width;
    }).observe(plots[0]);

    csvButton.addEventListener("click", () => {
      if (!design) return;
      const result = core.analysisCsv(design.texts, design.conventions, band(),
        distanceField.value.trim());
      if (!result || result.invalid) return;
      saveFile(result.csv, "varnoke-analysis.csv", "text/csv");
    });
    return calculated;
  }

  // --- 按用途设计: a horn sized for a job, by the core's solvers, as varnoke-calc sizes it ---

  const jobPanels = { exact: "JobExact", beamwidths: "JobWidths", dish: "JobDish" };
  const jobField = (id) => document.getElementById(id);
  // The horn's sides in the glossary's words; the figures come named by the core.
  const hornLabels = { A: "口径边 A", B: "口径边 B", P: "张开段长度 P" };
  const jobFileTypes = {
    ...fileTypes,
    csv: { name: () => "varnoke-job.csv", type: "text/csv" },
  };

  // The job the section's fields give, as the core takes it.
  function jobOfFields() {
    const kind = jobField("JobKind").value;
    const texts = {
      exact: [jobField("JobGain").value],
      beamwidths: [jobField("JobWidthE").value, jobField("JobWidthH").value, jobField("JobLevel").value],
      dish: [jobField("JobFocalRatio").value, jobField("JobTaperMode").value === "best" ? "best" : jobField("JobTaper").value],
    }[kind];
    return {
      kind,
      texts,
      gainInDecibels: kind === "exact" && jobField("JobGainUnit").value === "db",
      phase: [jobField("JobPhaseS").value, jobField("JobPhaseT").value],
    };
  }

  // The element of the input a failure names: the window's a, b and freq, or the section's own.
  function jobInputElement(core, column) {
    const window = { a: "a", b: "b", freq: "freq" };
    if (window[column]) return jobField(inputField(window[column], core));
    return jobField({
      gain: "JobGain",
      gain_db: "JobGain",
      phase_s: "JobPhaseS",
      phase_t: "JobPhaseT",
      beamwidth_e: "JobWidthE",
      beamwidth_h: "JobWidthH",
      level: "JobLevel",
      f_over_d: "JobFocalRatio",
      taper: "JobTaper",
    }[column]);
  }

  function tableRows(body, rows, labels = {}) {
    body.replaceChildren(...rows.map(({ name, column, unit, text }) => {
      const row = document.createElement("tr");
      for (const cell of [labels[column] ?? name, text || "—", text ? unit : ""]) {
        row.append(Object.assign(document.createElement("td"), { textContent: cell }));
      }
      return row;
    }));
  }

  // The dish's rim on a drawn pattern plot: a dashed line at the edge angle, labelled, and one
  // across at the taper's level. Placed by the plot's own frame, and labelled in its labels' size.
  function markEdge(svg, xRange, yRange, edge, level) {
    const frame = svg.querySelector("rect");
    const [left, top, width, height] = ["x", "y", "width", "height"].map((name) =>
      Number(frame.getAttribute(name)),
    );
    const x = left + ((edge - xRange[0]) / (xRange[1] - xRange[0])) * width;
    const size = svg.querySelector("text")?.getAttribute("font-size");
    svg.append(element("line", { x1: x, x2: x, y1: top, y2: top + height, stroke: "#a00000",
      "stroke-dasharray": "6 3", "stroke-width": 1.5, "data-mark": "edge" }));
    svg.append(element("text", { x: x + 4, y: top + height - 6, fill: "#a00000",
      ...(size ? { "font-size": size } : {}) }, `边缘角 ${edge.toFixed(1)}°`));
    if (level !== null && -level >= yRange[0]) {
      const y = top + height - ((-level - yRange[0]) / (yRange[1] - yRange[0])) * height;
      svg.append(element("line", { x1: left, x2: left + width, y1: y, y2: y, stroke: "#a00000",
        "stroke-dasharray": "2 3", "data-mark": "taper" }));
    }
  }

  function startJobs(core) {
    const result = jobField("JobResult");
    const error = jobField("JobError");
    const status = jobField("JobStatus");
    let designed = null; // the texts, conventions and job of the horn shown

    function followJobKind() {
      const kind = jobField("JobKind").value;
      for (const [name, id] of Object.entries(jobPanels)) jobField(id).hidden = name !== kind;
    }
    function followTaperMode() {
      jobField("JobTaper").disabled = jobField("JobTaperMode").value === "best";
    }
    function followFileKind() {
      const kind = jobField("JobFileKind").value;
      jobField("JobWall").disabled = kind === "csv";
      for (const id of ["JobPage", "JobTabs"]) jobField(id).disabled = kind !== "svg";
    }

    let marked = null;
    function markInvalid(field) {
      marked?.removeAttribute("aria-invalid");
      marked = field;
      field?.setAttribute("aria-invalid", "true");
    }

    function design() {
      const windowTexts = ["a", "b", "freq"].map((name) => jobField(inputField(name, core)).value);
      const conventions = numberConventions();
      const job = jobOfFields();
      const answer = core.sizeJob(windowTexts, conventions, job);
      status.textContent = "";
      if (answer.invalid || answer.refusal) {
        designed = null;
        result.hidden = true;
        if (answer.invalid) {
          const field = jobInputElement(core, answer.invalid);
          markInvalid(field);
          // The window's captions end in a colon of their own.
          error.textContent = `${field.labels[0].textContent.replace(/：$/, "")}：${answer.why}`;
          field.focus();
        } else {
          markInvalid(null);
          error.textContent = answer.refusal;
        }
        return;
      }
      markInvalid(null);
      error.textContent = "";
      designed = { windowTexts, conventions, job, csv: answer.csv };
      result.hidden = false;
      tableRows(jobField("JobHorn").tBodies[0], answer.horn, hornLabels);
      tableRows(jobField("JobTable").tBodies[0], answer.table);
      const freq = answer.bandFreq;
      const dbi = answer.bandDbi;
      drawPlot(jobField("job-band-plot"), {
        xs: freq,
        series: [{ ys: dbi, colour: "#1f4f8f", name: "directivity" }],
        xRange: [Math.min(...freq), Math.max(...freq)],
        yRange: [Math.floor(Math.min(...dbi) - 0.25), Math.ceil(Math.max(...dbi) + 0.25)],
        xLabel: "频率（GHz）",
        yLabel: "dBi",
        marker: answer.frequency,
      });
      const xRange = [0, answer.theta[answer.theta.length - 1]];
      const yRange = [-40, 0];
      const pattern = jobField("job-pattern-plot");
      drawPlot(pattern, {
        xs: answer.theta,
        series: [
          { ys: answer.e, colour: "#1f4f8f", name: "E 面" },
          { ys: answer.h, colour: "#d2691e", name: "H 面" },
        ],
        xRange,
        yRange,
        xLabel: "偏离轴向的角度 θ（度）",
        yLabel: "dB",
      });
      if (answer.edgeAngle !== undefined) {
        markEdge(pattern, xRange, yRange, answer.edgeAngle, answer.taper ?? null);
      }
    }

    function download() {
      if (!designed) return;
      const kind = jobField("JobFileKind").value;
      for (const id of ["JobWall", "JobTabs"]) jobField(id).removeAttribute("aria-invalid");
      let bytes;
      if (kind === "csv") {
        bytes = new TextEncoder().encode(designed.csv);
      } else {
        const svg = kind === "svg";
        const answer = core.exportJobFile(designed.windowTexts, designed.conventions, designed.job, {
          kind,
          page: svg ? jobField("JobPage").value : "a4",
          wall: jobField("JobWall").value,
          tabs: svg ? jobField("JobTabs").value : "0",
        });
        if (answer.invalid) {
          const field = jobField(answer.invalid === "wall" ? "JobWall" : "JobTabs");
          field.setAttribute("aria-invalid", "true");
          status.textContent = invalidText[answer.invalid];
          field.focus();
          return;
        }
        if (answer.refusal) {
          status.textContent = answer.refusal;
          return;
        }
        bytes = answer.bytes;
      }
      const file = jobFileTypes[kind];
      const name = file.name(jobField("JobPage").value);
      saveFile(bytes, name, file.type);
      status.textContent = `已生成 ${name}（${bytes.length.toLocaleString()} 字节）`;
    }

    jobField("JobKind").addEventListener("change", followJobKind);
    jobField("JobTaperMode").addEventListener("change", followTaperMode);
    jobField("JobFileKind").addEventListener("change", followFileKind);
    jobField("JobButton").addEventListener("click", design);
    jobField("JobDownload").addEventListener("click", download);
    followJobKind();
    followTaperMode();
    followFileKind();
  }

  // The hint under the window: what varnoke-calc would note of the design's inputs as they
  // stand (a frequency outside the guide's band, a side of zero or less), while they are typed.
  function startDesignHint(core) {
    const hint = document.getElementById("DesignHint");
    const ids = ["a", "b", "freq"].map((name) => inputField(name, core));
    const update = () => {
      const texts = ids.map((id) => document.getElementById(id).value);
      hint.textContent = core.designHint(texts, numberConventions());
    };
    for (const id of ids) document.getElementById(id).addEventListener("input", update);
    return update;
  }

  function start(core) {
    inputIds = core.inputFields().map((f) => f.field);
    let running = false;
    const calculated = startAnalysis(core);
    const updateHint = startDesignHint(core);
    calculateButton.addEventListener("click", async () => {
      if (running) return; // a box of the last click is still open
      running = true;
      try {
        const texts = inputIds.map((id) => document.getElementById(id).value);
        const conventions = numberConventions();
        await playBack(core.calculate(texts, conventions));
        offerExport(texts, conventions, core.designComplete(texts, conventions));
        updateHint();
        calculated(texts, conventions);
      } finally {
        running = false;
      }
    });
    setUpWaveguides(core);
    exportChoice("ExportKind").addEventListener("change", followKind);
    followKind();
    document.getElementById("ExportButton").addEventListener("click", () => exportNow(core));
    startJobs(core);
    document.getElementById(inputIds[0]).focus();
    document.documentElement.setAttribute("data-ready", "");
  }

  // The wasm is inlined gzipped, as base64, and given to the module so that it fetches nothing.
  // Neither the Blob's stream nor the Response that reads it is a request.
  async function unpackWasm() {
    const text = atob(document.getElementById("CoreWasm").textContent.trim());
    const packed = Uint8Array.from(text, (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  unpackWasm()
    .then((wasmBinary) => createVarnokeCore({ wasmBinary }))
    .then(start);
})();
