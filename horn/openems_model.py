
import argparse
import json
import math
import os
import shutil
import sys

import numpy as np

# openEMS's ports.py still calls np.float, which NumPy 1.24 removed.
if not hasattr(np, "float"):
    np.float = float

from CSXCAD import ContinuousStructure
from openEMS import _nf2ff, nf2ff
from openEMS.openEMS import openEMS

C0 = 299792458.0
PML_CELLS = 8
# The step of the E- and H-plane cuts the dish's figures are integrated over, in degrees.
DISH_STEP_DEG = 0.25


def reader_is_chinese():
    """Whether the script speaks to a Chinese reader, chosen as varnoke-calc chooses: the
    locale LC_ALL, LC_MESSAGES or LANG names (the first one set), Windows' display language."""
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(name)
        if value:
            return value.split("_")[0].split(".")[0].split("-")[0].lower() == "zh"
    if os.name == "nt":
        import ctypes
        return ctypes.windll.kernel32.GetUserDefaultUILanguage() & 0x3FF == 0x04
    return False


# The script's words for a Chinese reader; its JSON line keeps its keys in every language.
CHINESE = {
    "Simulate this horn with openEMS.": "用 openEMS 仿真这个喇叭。",
    "build the model and the engine's setup, then stop": "建好模型和求解器的设置后停止",
    "compute the results from an earlier run in the same folder":
        "由同一文件夹中以前的运行计算结果",
    "engine threads (0, the default: every core)": "求解器的线程数（默认 0：所有核）",
    "folder for the engine's files, made for it (or left by an earlier run, then emptied)":
        "求解器文件的文件夹，为它新建（或是以前运行留下的，会先清空）",
    "simulate the horn at this frequency in GHz (default: the design's)":
        "在这个频率（GHz）上仿真喇叭（默认：设计频率）",
    "cells per wavelength along the broad-wall axis and the horn's axis":
        "沿长边方向和喇叭轴向每个波长的网格数",
    "cells per wavelength along the narrow-wall (E-plane) axis inside the horn":
        "喇叭内沿宽边（E 面）方向每个波长的网格数",
    "the far-field box's clearance around the horn, in wavelengths":
        "近场到远场变换箱与喇叭的间距，以波长计",
    "stop once the field energy fell by this many dB": "场能量下降这么多 dB 后停止",
    "mesh: %d x %d x %d = %.2f M cells": "网格：%d × %d × %d = %.2f 百万个单元",
    "dry run: model built in %s, nothing simulated": "试运行：模型已建在 %s 中，未作仿真",
    "error: the feed is too short for the port at this mesh": "错误：在这种网格下馈电段太短，放不下端口",
    "error: %.4g GHz is at or below the feed's TE10 cutoff, %.4g GHz":
        "错误：%.4g GHz 不高于馈电波导 TE10 模的截止频率 %.4g GHz",
    "error: cannot read the recorded fields of face %d": "错误：无法读取第 %d 个面记录的场",
    "error: %s holds files of its own; give an empty or new --workdir":
        "错误：%s 中有别的文件；请给出一个空的或新的 --workdir",
    "error: the port's voltage stayed zero: the engine dropped the excitation":
        "错误：端口电压一直为零：求解器丢掉了激励",
    "error: the far field carries %.4g W but %.4g W left the far-field box":
        "错误：远场携带 %.4g W，而离开近场到远场变换箱的是 %.4g W",
    "frequency": "频率",
    "directivity": "方向性系数",
    "gain": "增益",
    "E-plane HPBW": "E 面半功率波束宽度",
    "H-plane HPBW": "H 面半功率波束宽度",
    "deg": "°",
    "also the figures of a prime-focus dish of this focal ratio fed by the horn, from the "
    "simulated E- and H-plane patterns":
        "另外由仿真的 E 面和 H 面方向图算出由这个喇叭馈电、焦径比为此值的前馈反射面的各项数字",
    "error: --dish needs a focal ratio F/D above 0, not %g": "错误：--dish 需要大于 0 的焦径比 F/D，而不是 %g",
    "dish f/D": "反射面焦径比",
    "dish's edge angle": "反射面边缘角",
    "E-plane edge level": "E 面边缘电平",
    "H-plane edge level": "H 面边缘电平",
    "dish efficiency": "反射面口径效率",
    "spillover": "溢出效率",
    "illumination": "照射效率",
    "phase centre": "相位中心",
    "mm behind the aperture": "mm（口径后方）",
}
SPEAK_CHINESE = reader_is_chinese()


def words(english):
    return CHINESE.get(english, english) if SPEAK_CHINESE else english


def figure(label, value, unit):
    """One line of the results, its label in a column 19 wide as a terminal shows it."""
    import unicodedata
    label = words(label)
    width = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in label)
    unit = words(unit)
    return label + " " * max(1, 19 - width) + value + ("" if unit in ("°", "") else " ") + unit


def parse_arguments():
    parser = argparse.ArgumentParser(description=words("Simulate this horn with openEMS."))
    parser.add_argument("--dry-run", action="store_true",
                        help=words("build the model and the engine's setup, then stop"))
    parser.add_argument("--results-only", action="store_true",
                        help=words("compute the results from an earlier run in the same folder"))
    parser.add_argument("--threads", type=int, default=0,
                        help=words("engine threads (0, the default: every core)"))
    parser.add_argument("--workdir", default=os.path.splitext(os.path.abspath(__file__))[0] + "_run",
                        help=words("folder for the engine's files, made for it (or left by an earlier run, then emptied)"))
    parser.add_argument("--frequency", type=float, default=FREQUENCY_GHZ,
                        help=words("simulate the horn at this frequency in GHz (default: the design's)"))
    parser.add_argument("--cells", type=float, default=CELLS_PER_WAVELENGTH,
                        help=words("cells per wavelength along the broad-wall axis and the horn's axis"))
    parser.add_argument("--e-plane-cells", type=float, default=E_PLANE_CELLS_PER_WAVELENGTH,
                        help=words("cells per wavelength along the narrow-wall (E-plane) axis inside the horn"))
    parser.add_argument("--box-margin", type=float, default=0.5,
                        help=words("the far-field box's clearance around the horn, in wavelengths"))
    parser.add_argument("--end-criteria-db", type=float, default=END_CRITERIA_DB,
                        help=words("stop once the field energy fell by this many dB"))
    parser.add_argument("--dish", type=float, metavar="F/D",
                        help=words("also the figures of a prime-focus dish of this focal ratio "
                                   "fed by the horn, from the simulated E- and H-plane patterns"))
    return parser.parse_args()


def fill_between(fixed, step):
    """Mesh lines through every fixed line, no cell wider than step, equal cells between."""
    fixed = sorted(set(round(x, 9) for x in fixed))
    lines = [fixed[0]]
    for low, high in zip(fixed, fixed[1:]):
        count = max(1, math.ceil((high - low) / step - 1e-9))
        lines.extend(low + (high - low) * k / count for k in range(1, count + 1))
    return lines


def grow(start, first_step, ratio, max_step, until, direction):
    """Lines from start outwards, each cell ratio times the last up to max_step, past until."""
    lines = []
    position = start
    step = first_step
    while (position - until) * direction < 0:
        step = min(step * ratio, max_step)
        position += direction * step
        lines.append(position)
    return lines


def extend(lines, step, count, direction):
    edge = lines[-1] if direction > 0 else lines[0]
    extra = [edge + direction * step * k for k in range(1, count + 1)]
    return sorted(lines + extra)


class Model:
    def __init__(self, options):
        self.wavelength = C0 / (options.frequency * 1e9) * 1e3
        self.coarse = self.wavelength / options.cells
        self.fine = self.wavelength / options.e_plane_cells
        t = WALL
        # The far-field box, clear of the walls; the domain grows with it.
        margin = self.wavelength * options.box_margin
        self.box_x = A_APERTURE / 2 + t + margin
        self.box_y = B_APERTURE / 2 + t + margin
        self.box_z = FLARE_LENGTH + margin

        x_fixed = [0, a_side(0) / 2, a_side(0) / 2 + t, A_APERTURE / 2, A_APERTURE / 2 + t, self.box_x]
        x_half = fill_between(x_fixed, self.coarse)
        x_half = extend(x_half, self.coarse, PML_CELLS + 3, +1)
        self.x = sorted(set([-v for v in x_half] + x_half))

        y_fixed = [0, B_FEED / 2, B_FEED / 2 + t, B_APERTURE / 2, B_APERTURE / 2 + t]
        y_half = fill_between(y_fixed, self.fine)
        outer = y_half[-1]
        y_half += grow(outer, self.fine, 1.3, self.coarse, self.box_y, +1)
        y_half = extend(y_half, self.coarse, PML_CELLS + 3, +1)
        self.y = sorted(set([-v for v in y_half] + y_half))

        z_fixed = [-FEED_LENGTH, 0, FLARE_LENGTH, self.box_z]
        self.z = extend(fill_between(z_fixed, self.coarse), self.coarse, PML_CELLS + 3, +1)
        # Whole micrometres: the engine reads the model back from XML, where a primitive's
        # coordinates keep seven digits, and a port plane must land exactly on its line.
        self.x, self.y, self.z = ([round(v, 3) for v in lines] for lines in (self.x, self.y, self.z))
        # The feed's end lies in the absorbing layer; the port sits just outside it, its
        # excitation and its measuring plane on mesh lines (a plane between lines is dropped).
        self.port_start = self.z[PML_CELLS + 2]
        self.port_stop = self.z[PML_CELLS + 6]
        if self.port_stop >= 0:
            sys.exit(words("error: the feed is too short for the port at this mesh"))
        self.box_z_start = self.z[PML_CELLS + 3]

    def cell_count(self):
        return (len(self.x) - 1) * (len(self.y) - 1) * (len(self.z) - 1)


def a_side(z):
    return A_FEED + (A_APERTURE - A_FEED) * z / FLARE_LENGTH


def b_side(z):
    return B_FEED + (B_APERTURE - B_FEED) * z / FLARE_LENGTH


def nearest(lines, value):
    return min(lines, key=lambda line: abs(line - value))


def add_section(metal, inner, outer, z_low, z_high):
    """The four walls around the channel inner = (half width, half height) between z_low and
    z_high, reaching out to outer = (x, y)."""
    (hx, hy), (ox, oy) = inner, outer
    metal.AddBox([-ox, hy, z_low], [ox, oy, z_high], priority=10)
    metal.AddBox([-ox, -oy, z_low], [ox, -hy, z_high], priority=10)
    metal.AddBox([hx, -hy, z_low], [ox, hy, z_high], priority=10)
    metal.AddBox([-ox, -hy, z_low], [-hx, hy, z_high], priority=10)


def add_walls(metal, model):
    """The feed and the flare. Boxes only: the engine drops polyhedra without a word. Each
    cell along the flare gets its own section, the staircase the FDTD grid would make of a
    smooth wall anyway, with its inner faces on the nearest mesh lines: a box that holds no
    mesh line across its thickness is dropped ("Unused primitive"), leaving a hole. A section
    reaches out at least to the next one's inner face, so that no slit opens at a step where
    the wall is thinner than a cell."""
    t = WALL
    cells = [(z_low, z_high) for z_low, z_high in zip(model.z, model.z[1:])
             if z_low >= 0 and z_high <= FLARE_LENGTH + 1e-9]
    faces = [(A_FEED / 2, B_FEED / 2)]
    for z_low, z_high in cells:
        middle = (z_low + z_high) / 2
        faces.append((nearest(model.x, a_side(middle) / 2), nearest(model.y, b_side(middle) / 2)))
    sections = [(model.z[0], 0.0)] + cells
    for k, (z_low, z_high) in enumerate(sections):
        hx, hy = faces[k]
        next_x, next_y = faces[min(k + 1, len(faces) - 1)]
        add_section(metal, (hx, hy), (max(hx + t, next_x), max(hy + t, next_y)), z_low, z_high)


def build(model, options):
    fdtd = openEMS(EndCriteria=10 ** (-options.end_criteria_db / 10))
    f0 = options.frequency * 1e9
    cutoff = C0 / (2 * A_FEED * 1e-3)
    if f0 <= cutoff * 1.05:
        sys.exit(words("error: %.4g GHz is at or below the feed's TE10 cutoff, %.4g GHz")
                 % (options.frequency, cutoff / 1e9))
    bandwidth = min(0.3 * f0, 0.8 * (f0 - cutoff))
    fdtd.SetGaussExcite(f0, bandwidth)
    fdtd.SetBoundaryCond(["PML_8"] * 6)

    csx = ContinuousStructure()
    fdtd.SetCSX(csx)
    grid = csx.GetGrid()
    grid.SetDeltaUnit(1e-3)
    grid.SetLines("x", model.x)
    grid.SetLines("y", model.y)
    grid.SetLines("z", model.z)

    add_walls(csx.AddMetal("horn"), model)

    port = fdtd.AddRectWaveGuidePort(0, [-A_FEED / 2, -B_FEED / 2, model.port_start],
                                     [A_FEED / 2, B_FEED / 2, model.port_stop], "z",
                                     A_FEED * 1e-3, B_FEED * 1e-3, "TE10", 1)
    # Recorded at the design frequency only. The face the feed runs through is switched off
    # and rebuilt as a frame around the feed's outside: the guided wave inside the feed is no
    # radiation, while what the rim sends backwards past the walls is.
    low = [-model.box_x, -model.box_y, model.box_z_start]
    high = [model.box_x, model.box_y, model.box_z]
    box = nf2ff.nf2ff(csx, "far", low, high,
                      directions=[True, True, True, True, False, True], frequency=[f0])
    hole_x, hole_y, z = A_FEED / 2 + WALL, B_FEED / 2 + WALL, model.box_z_start
    for start, stop in (([-model.box_x, hole_y, z], [model.box_x, model.box_y, z]),
                        ([-model.box_x, -model.box_y, z], [model.box_x, -hole_y, z]),
                        ([-model.box_x, -hole_y, z], [-hole_x, hole_y, z]),
                        ([hole_x, -hole_y, z], [model.box_x, hole_y, z])):
        box.e_dump.AddBox(start, stop)
        box.h_dump.AddBox(start, stop)
    return fdtd, csx, port, box


def half_power_width(angles, power):
    """Width of the main lobe where the power stays above half its boresight value."""
    centre = int(np.argmin(np.abs(angles)))
    reference = power[centre]

    def crossing(step):
        k = centre
        while 0 <= k + step < len(angles):
            if power[k + step] < reference / 2:
                p0, p1 = power[k], power[k + step]
                fraction = (p0 - reference / 2) / (p0 - p1)
                return angles[k] + fraction * (angles[k + step] - angles[k])
            k += step
        return float("nan")

    return crossing(+1) - crossing(-1)


def cut(result, power, phi_deg):
    """The pattern in the plane phi, theta running from -180 to 180 degrees."""
    phis = np.round(np.rad2deg(result.phi)) % 360
    front = int(np.where(phis == phi_deg % 360)[0][0])
    back = int(np.where(phis == (phi_deg + 180) % 360)[0][0])
    theta = np.rad2deg(result.theta)
    angles = np.concatenate([-theta[:0:-1], theta])
    values = np.concatenate([power[:0:-1, back], power[:, front]])
    return angles, values


def radiated_power(result, power):
    """The power density integrated over the whole sphere (trapezoids in theta, phi periodic)."""
    theta = result.theta
    weights = np.zeros(len(theta))
    weights[1:-1] = np.sin(theta[1:-1]) * (theta[2:] - theta[:-2]) / 2
    d_phi = 2 * math.pi / len(result.phi)
    return float(np.sum(power * weights[:, None]) * d_phi * float(result.r) ** 2)


def edge_angle(f_over_d):
    """The angle at which a prime-focus dish's rim is seen from its focus, in radians."""
    return 2 * math.atan(1 / (4 * f_over_d))


def trapezoid_weights(nodes):
    steps = np.diff(nodes)
    weights = np.zeros(len(nodes))
    weights[:-1] += steps / 2
    weights[1:] += steps / 2
    return weights


def value_at(theta, values, angle):
    """The samples' straight-line interpolation at angle, real and imaginary parts apart."""
    values = np.asarray(values)
    if np.iscomplexobj(values):
        return complex(np.interp(angle, theta, values.real), np.interp(angle, theta, values.imag))
    return float(np.interp(angle, theta, values))


def level_at(theta, field, angle):
    """The field's level in dB relative to the axis at angle, interpolated in dB."""
    with np.errstate(divide="ignore"):
        return value_at(theta, 20 * np.log10(np.abs(field)), angle)


def dish_figures(theta, e, h, edge, wavenumber, nearest, farthest):
    """A prime-focus dish's efficiency, spillover, illumination and the feed's phase centre,
    from the feed's E- and H-plane fields e and h sampled at theta (radians, rising from 0 to
    pi), each divided by its value on the axis and referred to the aperture's centre:

      eta(d) = 2 cot^2(edge/2) |int_0^edge (e + h)/2 exp(j k d (cos theta - 1)) tan(theta/2)|^2
               / int_0^pi (|e|^2 + |h|^2)/2 sin theta,

    the phase reference moved d behind the aperture, at the d from nearest to farthest (mm)
    that makes it greatest. The integrals take the samples joined by straight lines, the
    first ones cut at the edge."""
    theta = np.asarray(theta, dtype=float)
    e, h = np.asarray(e, dtype=complex), np.asarray(h, dtype=complex)
    power = (np.abs(e) ** 2 + np.abs(h) ** 2) / 2 * np.sin(theta)
    inside = theta < edge
    nodes = np.append(theta[inside], edge)
    weights = trapezoid_weights(nodes)
    mean = np.append((e + h)[inside] / 2, value_at(theta, (e + h) / 2, edge))
    feed = weights * mean * np.tan(nodes / 2)
    total = float(trapezoid_weights(theta) @ power)
    within = float(weights @ np.append(power[inside], value_at(theta, power, edge)))
    scale = 2 / math.tan(edge / 2) ** 2 / total

    def efficiency(d):
        d = np.atleast_1d(d)
        sums = np.exp(1j * wavenumber * np.outer(d, np.cos(nodes) - 1)) @ feed
        return scale * np.abs(sums) ** 2

    # A scan in steps that turn the phase at the edge by a hundredth of a radian, then a
    # golden-section search in the best step's neighbourhood.
    step = 0.01 / (wavenumber * (1 - math.cos(edge)))
    scan = np.linspace(nearest, farthest, max(3, int(math.ceil((farthest - nearest) / step)) + 1))
    best = int(np.argmax(efficiency(scan)))
    low, high = scan[max(best - 1, 0)], scan[min(best + 1, len(scan) - 1)]
    golden = (math.sqrt(5) - 1) / 2
    while high - low > 1e-9 * max(1.0, abs(low)):
        left, right = high - golden * (high - low), low + golden * (high - low)
        if efficiency(left)[0] >= efficiency(right)[0]:
            high = right
        else:
            low = left
    centre = (low + high) / 2
    dish = float(efficiency(centre)[0])
    spillover = within / total
    return {"dish_efficiency": dish, "spillover": spillover, "illumination": dish / spillover,
            "phase_centre_mm": centre}


def far_field(box, workdir, f0, theta, phi, name="far_field.h5"):
    """The far field from every recorded face, the frame's pieces too: nf2ff's own
    CalcNF2FF reads six faces at most. The phase is referred to the aperture's centre."""
    # The recorded fields' coordinates are in metres, not in the model's millimetres. The
    # engine takes each face's outward side from this centre, so it must lie inside the box.
    transform = _nf2ff._nf2ff([f0], np.deg2rad(theta), np.deg2rad(phi), [0, 0, FLARE_LENGTH * 1e-3])
    transform.SetRadius(1.0)
    face = 0
    while os.path.exists(os.path.join(workdir, "%s_%d.h5" % (box.e_file, face))):
        if not transform.AnalyseFile(os.path.join(workdir, "%s_%d.h5" % (box.e_file, face)),
                                     os.path.join(workdir, "%s_%d.h5" % (box.h_file, face))):
            sys.exit(words("error: cannot read the recorded fields of face %d") % face)
        face += 1
    path = os.path.join(workdir, name)
    transform.Write2HDF5(path)
    return nf2ff.nf2ff_results(path)


def port_voltage_peak(workdir):
    samples = np.loadtxt(os.path.join(workdir, "port_ut_0"), comments="%")
    return float(np.max(np.abs(samples[:, 1])))


MARKER = ".varnoke-openems-run"


def prepare_workdir(workdir):
    """An empty folder for the engine. One left by an earlier run (it holds the marker) is
    emptied; any other folder with files in it is left alone, as it may be the user's."""
    if os.path.isdir(workdir) and os.listdir(workdir):
        if not os.path.exists(os.path.join(workdir, MARKER)):
            sys.exit(words("error: %s holds files of its own; give an empty or new --workdir")
                     % workdir)
        shutil.rmtree(workdir)
    os.makedirs(workdir, exist_ok=True)
    open(os.path.join(workdir, MARKER), "w").close()


def dish(box, workdir, f0, f_over_d):
    """The dish's figures from the E-plane (phi = 90 degrees) and H-plane (phi = 0) cuts of the
    far field, printed and returned for the JSON line."""
    theta = np.arange(0.0, 180.0 + 1e-9, DISH_STEP_DEG)
    cuts = far_field(box, workdir, f0, theta, [0.0, 90.0], "dish_cuts.h5")
    e = cuts.E_theta[0][:, 1] / cuts.E_theta[0][0, 1]
    h = cuts.E_phi[0][:, 0] / cuts.E_phi[0][0, 0]
    theta = np.deg2rad(theta)
    edge = edge_angle(f_over_d)
    wavelength = C0 / f0 * 1e3
    # The phase centre is sought where the model seeks it: from a wavelength in front of the
    # aperture to a wavelength behind the farther apex.
    apex = max(FLARE_LENGTH * B_APERTURE / (B_APERTURE - B_FEED),
               FLARE_LENGTH * A_APERTURE / (A_APERTURE - A_FEED))
    found = dish_figures(theta, e, h, edge, 2 * math.pi / wavelength, -wavelength,
                         apex + wavelength)
    level_e, level_h = level_at(theta, e, edge), level_at(theta, h, edge)
    print(figure("dish f/D", "%.6g" % f_over_d, ""))
    print(figure("dish's edge angle", "%.2f" % math.degrees(edge), "deg"))
    print(figure("E-plane edge level", "%.2f" % level_e, "dB"))
    print(figure("H-plane edge level", "%.2f" % level_h, "dB"))
    print(figure("dish efficiency", "%.4f" % found["dish_efficiency"], ""))
    print(figure("spillover", "%.4f" % found["spillover"], ""))
    print(figure("illumination", "%.4f" % found["illumination"], ""))
    print(figure("phase centre", "%.2f" % found["phase_centre_mm"], "mm behind the aperture"))
    return {"f_over_d": f_over_d, "edge_angle_deg": round(math.degrees(edge), 4),
            "edge_level_e_dB": round(level_e, 3), "edge_level_h_dB": round(level_h, 3),
            "dish_efficiency": round(found["dish_efficiency"], 5),
            "spillover": round(found["spillover"], 5),
            "illumination": round(found["illumination"], 5),
            "phase_centre_mm": round(found["phase_centre_mm"], 3)}


def main():
    options = parse_arguments()
    if options.dish is not None and not options.dish > 0:
        sys.exit(words("error: --dish needs a focal ratio F/D above 0, not %g") % options.dish)
    model = Model(options)
    fdtd, csx, port, box = build(model, options)
    workdir = options.workdir
    if not options.results_only:
        prepare_workdir(workdir)
    print(words("mesh: %d x %d x %d = %.2f M cells") % (len(model.x) - 1, len(model.y) - 1,
                                                         len(model.z) - 1,
                                                         model.cell_count() / 1e6))
    sys.stdout.flush()
    if options.dry_run:
        fdtd.Run(workdir, setup_only=True, numThreads=options.threads)
        csx.Write2XML(os.path.join(workdir, "geometry.xml"))
        print(words("dry run: model built in %s, nothing simulated") % workdir)
        return 0

    if not options.results_only:
        fdtd.Run(workdir, numThreads=options.threads)
    if port_voltage_peak(workdir) == 0.0:
        sys.exit(words("error: the port's voltage stayed zero: the engine dropped the excitation"))

    f0 = options.frequency * 1e9
    port.CalcPort(workdir, np.array([f0]))
    s11 = abs(port.uf_ref[0] / port.uf_inc[0])
    theta = np.arange(0.0, 180.0 + 1e-9, 2.0)
    phi = np.arange(0.0, 360.0 - 1e-9, 5.0)
    result = far_field(box, workdir, f0, theta, phi)
    power = result.P_rad[0]
    total = radiated_power(result, power)
    # The engine's own total is the power through the box's faces; the far field must carry
    # the same, or the transform went wrong (a face facing inwards, a centre outside the box).
    if not abs(total - float(result.Prad[0])) <= 0.05 * total:
        sys.exit(words("error: the far field carries %.4g W but %.4g W left the far-field box")
                 % (total, float(result.Prad[0])))
    directivity = 4 * math.pi * float(result.r) ** 2 * power[0, 0] / total
    directivity_db = 10 * math.log10(directivity)
    # The walls are lossless, so the gain is the directivity less the mismatch.
    gain_db = directivity_db + 10 * math.log10(1 - s11 ** 2)
    s11_db = 20 * math.log10(s11)
    hpbw_h = half_power_width(*cut(result, power, 0))
    hpbw_e = half_power_width(*cut(result, power, 90))

    print(figure("frequency", "%.6g" % options.frequency, "GHz"))
    print(figure("directivity", "%.2f" % directivity_db, "dBi"))
    print(figure("gain", "%.2f" % gain_db, "dBi"))
    print(figure("S11", "%.1f" % s11_db, "dB"))
    print(figure("E-plane HPBW", "%.1f" % hpbw_e, "deg"))
    print(figure("H-plane HPBW", "%.1f" % hpbw_h, "deg"))
    figures = {
        "frequency_GHz": options.frequency,
        "directivity_dBi": round(directivity_db, 3),
        "gain_dBi": round(gain_db, 3),
        "s11_dB": round(s11_db, 2),
        "hpbw_e_deg": round(hpbw_e, 2),
        "hpbw_h_deg": round(hpbw_h, 2),
    }
    if options.dish is not None:
        figures.update(dish(box, workdir, f0, options.dish))
    print(json.dumps(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
