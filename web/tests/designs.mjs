// Seeded design inputs shared by the tests of the web page: random designs of every kind and the
// cases at the edges of the calculation, as the four input texts a user would type.

// xorshift128+: small, fast and the same in every JavaScript engine.
export function randomSource(seed) {
  let s0 = BigInt.asUintN(64, BigInt(seed) * 0x9e3779b97f4a7c15n + 1n);
  let s1 = BigInt.asUintN(64, s0 * 0xbf58476d1ce4e5b9n + 0x94d049bb133111ebn);
  const next64 = () => {
    let x = s0;
    const y = s1;
    s0 = y;
    x = BigInt.asUintN(64, x ^ (x << 23n));
    s1 = x ^ y ^ (x >> 17n) ^ (y >> 26n);
    return BigInt.asUintN(64, s1 + y);
  };
  const uniform = () => Number(next64() >> 11n) / 2 ** 53;
  return {
    next64,
    uniform,
    between: (low, high) => low + (high - low) * uniform(),
    pick: (items) => items[Math.floor(uniform() * items.length)],
  };
}

// The text JavaScript writes for a double is the shortest that reads back as it, which is what
// a user would type; -0 needs its sign written by hand.
export function textOf(value) {
  return Object.is(value, -0) ? "-0" : String(value);
}

function fromBits(bits) {
  const view = new DataView(new ArrayBuffer(8));
  view.setBigUint64(0, bits);
  return view.getFloat64(0);
}

// A magnitude spread over the whole double range, subnormals included, of either sign.
function anyMagnitude(random) {
  const value = 10 ** random.between(-325, 309) * random.between(1, 10);
  return random.uniform() < 0.2 ? -value : value;
}

// A design as an engineer would enter it: waveguide sides in mm, GHz, a gain ratio.
function plausibleDesign(random) {
  const a = 10 ** random.between(-0.5, 2.5);
  return [a, a * random.between(0.2, 1), 10 ** random.between(-1, 3), 10 ** random.between(0, 6)];
}

// The H-plane aperture side the core computes, so that a can be made equal to it.
export function apertureSide(freq, gain) {
  const wavelength = 300 / freq;
  return 0.45 * wavelength * Math.sqrt(gain);
}

export function randomDesign(random) {
  const kind = random.uniform();
  let values;
  if (kind < 0.5) {
    values = plausibleDesign(random);
  } else if (kind < 0.7) {
    values = [0, 0, 0, 0].map(() => anyMagnitude(random));
  } else if (kind < 0.8) {
    // Any finite bit pattern: subnormals, huge and tiny values, both zeros.
    values = [0, 0, 0, 0].map(() => {
      let value;
      do value = fromBits(random.next64());
      while (!Number.isFinite(value));
      return value;
    });
  } else if (kind < 0.85) {
    // a equal to the computed aperture side: the calculation stops at RH/RE.
    values = plausibleDesign(random);
    values[0] = apertureSide(values[2], values[3]);
  } else if (kind < 0.9) {
    // Few digits, as typed by hand, in plain and exponent forms.
    const typed = () =>
      Math.round(random.between(-2, 2000)) / 10 ** Math.floor(random.between(0, 4));
    const texts = [typed(), typed(), typed(), typed()].map(textOf);
    return texts.map((t) =>
      random.uniform() < 0.2 ? t + "e" + Math.floor(random.between(-5, 5)) : t,
    );
  } else {
    // One input at an edge of the calculation, the others plausible.
    values = plausibleDesign(random);
    values[Math.floor(random.between(2, 4))] = random.pick([
      0, -0, -1, 5e-324, -5e-324, 1e-308, 1.7976931348623157e308,
    ]);
  }
  return values.map(textOf);
}

// The edges of the calculation, each once: zero and negative zero frequency and gain, negative
// gain, a equal to A, results beyond the double range, results too small for it, subnormal
// inputs, and texts that are no numbers or that the reader takes apart.
export const edgeDesigns = [
  ["22.86", "10.16", "10", "100"],
  ["7.112", "3.556", "35", "500"],
  ["22.86", "10.16", "0", "100"],
  ["22.86", "10.16", "-0", "100"],
  ["22.86", "10.16", "0.0e7", "100"],
  ["22.86", "10.16", "10", "0"],
  ["22.86", "10.16", "10", "-0"],
  ["22.86", "10.16", "10", "-100"],
  ["22.86", "10.16", "10", "-5e-324"],
  ["135", "10.16", "10", "100"],
  [textOf(apertureSide(35, 500)), "3.556", "35", "500"],
  ["22.86", "10.16", "1e-308", "100"],
  ["22.86", "10.16", "5e-324", "100"],
  ["22.86", "10.16", "10", "1.7976931348623157e308"],
  ["1e308", "1e308", "10", "100"],
  ["-1e308", "1e308", "1e-300", "1e300"],
  ["22.86", "10.16", "1e308", "100"],
  ["22.86", "10.16", "1.7976931348623157e308", "1e-300"],
  ["5e-324", "5e-324", "10", "100"],
  ["2.2250738585072014e-308", "2.225073858507201e-308", "3e-310", "4e-320"],
  ["22.86", "10.16", "10", "5e-324"],
  ["1e-320", "1e-321", "1e300", "1e-300"],
  ["", "", "", ""],
  ["22.86", "x", "", "100"],
  ["22.86", "10.16", "10GHz", "100"],
  [" 12.5 ", "\t3\t", "1e3", "+7"],
  ["２２．８６", "１０．１６", "１０", "１００"],
  ["22。86", "10.16", "10", "100"],
  ["1e309", "10.16", "10", "100"],
  ["&H10", "10.16", "10", "100"],
  ["-5", "-3", "-10", "100"],
];
