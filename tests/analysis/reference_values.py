#!/usr/bin/env python3
"""Reference figures for reference_record_test.cpp, worked out apart from the
program: exact rational arithmetic, rounded by hand to 64 bits (extended),
53 bits (double) or 24 bits (single) wherever the program evaluates or
stores. Run it to print the table the test embeds."""
from fractions import Fraction as Q


def rn(x, bits):
    """x rounded to `bits` significant bits, halves to even."""
    x = Q(x)
    if x == 0:
        return x
    sign = -1 if x < 0 else 1
    m = abs(x)
    e = 0
    while m >= 2:
        m /= 2
        e += 1
    while m < 1:
        m *= 2
        e -= 1
    scaled = m * 2 ** (bits - 1)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Q(1, 2) or (rest == Q(1, 2) and n % 2 == 1):
        n += 1
    return sign * Q(n) / 2 ** (bits - 1) * Q(2) ** e


def F(x): return rn(x, 24)
def E(x): return rn(x, 64)
def D(x): return rn(x, 53)


C = D(Q('12.5663708'))


def sphere_vol(d):
    h = F(E(d / 2))
    return F(E(E(E(E(h * h) * h) * C) / 3))


def count(i):
    return Q(7) if i == 0 else Q((i * 37) % 101 + 1)


def record(kc_text):
    global size
    kc = F(D(Q(kc_text)))
    num = Q(256)
    r = Q(3)
    size = [F(E(E(kc * i) / E(num * r))) for i in range(257)]

    def mid(i):
        hi, lo = size[i], size[i - 1]
        return F(E(hi - E(E(hi - lo) / 2)))

    tot_count = Q(0)
    tot_vol = Q(0)
    for i in range(257):
        tot_count = F(E(tot_count + count(i)))
        if i > 0:
            tot_vol = D(E(tot_vol + E(count(i) * sphere_vol(mid(i)))))
    diff = [Q(0)] * 257
    for i in range(1, 257):
        w = F(E(count(i) * sphere_vol(mid(i))))
        diff[i] = F(E(E(w / tot_vol) * 100))
    return size, tot_count, tot_vol, diff


bounds = [None] + [F(Q(s)) for s in (
    '0.198 0.250 0.315 0.397 0.500 0.630 0.794 1.00 1.26 1.59 2.00 2.52 3.17 4.0 '
    '5.04 6.35 8.00 10.08 12.7 16.0 20.2 25.4 32.0 40.3 50.8 64.0 80.6 101.6 128 '
    '161 203 256 322 406 512 645 812 1024').split()]


def holding(b):
    return next(n for n in range(1, 257) if size[n] > b)


def ta(base, tube200):
    tc = [Q(0)] * 17
    for i in range(3, 17):
        lo, hi = bounds[base + i - 1], bounds[base + i]
        j = holding(lo)
        m1, lm, hm = count(j), size[j - 1], size[j]
        lo_out = F(E(F(E(F(E(lo - lm)) / F(E(hm - lm)))) * m1))
        k = holding(hi)
        m2, lm, hm = count(k), size[k - 1], size[k]
        hi_out = F(E(F(E(F(E(hm - hi)) / F(E(hm - lm)))) * m2))
        t = m1
        if j < k:
            t = F(E(t + m2))
        t = F(E(t - E(lo_out + hi_out)))
        for m in range(j + 1, k):
            t = F(E(t + count(m)))
        tc[i] = t
    if tube200:
        tc[15] = tc[16] = Q(0)
    v = [Q(0)] * 17
    total = Q(0)
    for i in range(1, 17):
        hi, lo = bounds[base + i], bounds[base + i - 1]
        v[i] = sphere_vol(F(E(hi - E(E(hi - lo) / 2))))
        total = D(E(total + E(tc[i] * v[i])))
    pct = [Q(0)] * 17
    for i in range(1, 17):
        w = F(E(tc[i] * v[i]))
        pct[i] = F(E(E(w / total) * 100))
    return tc, pct


def prepare(pct, first, last):
    s = Q(0)
    for i in range(first, last + 1):
        s = F(E(s + pct[i]))
    res = list(pct)
    for i in range(first, last + 1):
        res[i] = F(E(E(pct[i] / s) * 100))
    return res


def hexf(x): return float(x).hex().replace('0000000p', 'p') + 'f'


def show(kc_text, base, tube200, last):
    size, tot_count, tot_vol, diff = record(kc_text)
    print('Kc', kc_text)
    print('  MsSize 1, 100, 256:', ', '.join(hexf(size[i]) for i in (1, 100, 256)))
    print('  TotCount', hexf(tot_count), 'TotVol', float(tot_vol).hex())
    print('  MsDiffVol 1, 77, 256:', ', '.join(hexf(diff[i]) for i in (1, 77, 256)))
    tc, pct = ta(base, tube200)
    print('  TaCount 3..16:', ', '.join(hexf(tc[i]) for i in range(3, 17)))
    print('  TaVolPct 3..16:', ', '.join(hexf(pct[i]) for i in range(3, 17)))
    print('  TaResVol 3..16 over 3..%d:' % last,
          ', '.join(hexf(x) for x in prepare(pct, 3, last)[3:17]))


if __name__ == '__main__':
    # Header: NumChan 256, ApCurrent 27, Gain 1 (cube root 3); counts
    # (37 i mod 101) + 1 in channel i and 7 at position 0.
    show('123.4567', 4, False, 14)  # 30 micron tube, renormalised over 3..14
    show('345.6', 12, True, 14)     # 200 micron tube
