#!/usr/bin/env python3
"""Draws src/ui/resources/icons/<symbol>.svg, one 24x24 drawing per symbol in the table of
src/ui/widgets/Icons.cpp. Run it after adding a symbol there (and its drawing here), then list the
new file in penwright.qrc.

Qt's SVG renderer has no masks or clip paths, so a glyph inside a filled shape is a hole cut with
the even-odd rule: it stays visible when the icon is tinted."""
import math, os, re, sys

INK = "#4a5160"
W = 1.8
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src/ui/resources/icons")

def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s

def pts(ps):
    return " ".join(f"{f(x)} {f(y)}" for x, y in ps)

def line(ps, closed=False):
    d = "M" + pts(ps[:1]) + " L" + pts(ps[1:])
    return d + (" Z" if closed else "")

def S(d, w=W, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{f(w)}" '
            f'stroke-linecap="round" stroke-linejoin="round"{extra}/>')

def F(d, evenodd=False, stroke=False):
    rule = ' fill-rule="evenodd"' if evenodd else ""
    st = (f' stroke="{INK}" stroke-width="{f(W)}" stroke-linejoin="round"' if stroke else "")
    return f'<path d="{d}" fill="{INK}"{rule}{st}/>'

def circle_d(cx, cy, r):
    return (f"M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 1 0 {f(cx + r)} {f(cy)} "
            f"A{f(r)} {f(r)} 0 1 0 {f(cx - r)} {f(cy)} Z")

def SC(cx, cy, r, w=W, extra=""):
    return (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="none" stroke="{INK}" '
            f'stroke-width="{f(w)}" stroke-linecap="round"{extra}/>')

def FC(cx, cy, r):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{INK}"/>'

def rrect_d(x, y, w, h, r):
    return (f"M{f(x + r)} {f(y)} H{f(x + w - r)} A{f(r)} {f(r)} 0 0 1 {f(x + w)} {f(y + r)} "
            f"V{f(y + h - r)} A{f(r)} {f(r)} 0 0 1 {f(x + w - r)} {f(y + h)} H{f(x + r)} "
            f"A{f(r)} {f(r)} 0 0 1 {f(x)} {f(y + h - r)} V{f(y + r)} A{f(r)} {f(r)} 0 0 1 "
            f"{f(x + r)} {f(y)} Z")

def SR(x, y, w, h, r, extra=""):
    return S(rrect_d(x, y, w, h, r), extra=extra)

def rounded_poly_d(ps, r):
    n = len(ps)
    out = []
    for i in range(n):
        p, v, q = ps[i - 1], ps[i], ps[(i + 1) % n]
        def toward(a, b):
            dx, dy = b[0] - a[0], b[1] - a[1]
            l = math.hypot(dx, dy)
            return (a[0] + dx / l * r, a[1] + dy / l * r)
        a, b = toward(v, p), toward(v, q)
        out.append(("M" if i == 0 else "L") + f"{f(a[0])} {f(a[1])} Q{f(v[0])} {f(v[1])} {f(b[0])} {f(b[1])}")
    return " ".join(out) + " Z"

def arc_pts(cx, cy, r, a0, a1, n=48):
    # math angles in degrees, y down: point = (cx + r cos, cy - r sin)
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy - r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]

def bez(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u**3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t**3 * p3[0],
                    u**3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t**3 * p3[1]))
    return out

def thick(ps, w, caps=True):
    """Outline of a polyline drawn w wide, as one polygon (for cut-outs)."""
    h = w / 2
    dirs = []
    for a, b in zip(ps, ps[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        l = math.hypot(dx, dy)
        dirs.append((dx / l, dy / l))
    def normal(d):
        return (-d[1], d[0])
    left, right = [], []
    for i, p in enumerate(ps):
        if i == 0:
            n = normal(dirs[0]); k = 1.0
        elif i == len(ps) - 1:
            n = normal(dirs[-1]); k = 1.0
        else:
            n1, n2 = normal(dirs[i - 1]), normal(dirs[i])
            m = (n1[0] + n2[0], n1[1] + n2[1])
            ml = math.hypot(*m)
            n = (m[0] / ml, m[1] / ml)
            k = 1.0 / max(0.3, n[0] * n1[0] + n[1] * n1[1])
        left.append((p[0] + n[0] * h * k, p[1] + n[1] * h * k))
        right.append((p[0] - n[0] * h * k, p[1] - n[1] * h * k))
    def cap(p, d):
        n = normal(d)
        return [(p[0] + h * (math.cos(t) * d[0] + math.sin(t) * n[0]),
                 p[1] + h * (math.cos(t) * d[1] + math.sin(t) * n[1]))
                for t in [math.pi / 2 - math.pi * i / 8 for i in range(1, 8)]]
    poly = left[:]
    if caps:
        poly += cap(ps[-1], dirs[-1])
    poly += right[::-1]
    if caps:
        d0 = (-dirs[0][0], -dirs[0][1])
        poly += cap(ps[0], d0)
    return line(poly, closed=True)

def clip_away(ps, c, r):
    """Splits a polyline, leaving out the part within r of c (room for a badge)."""
    runs, cur = [], []
    for p in ps:
        if math.hypot(p[0] - c[0], p[1] - c[1]) < r:
            if len(cur) > 1:
                runs.append(cur)
            cur = []
        else:
            cur.append(p)
    if len(cur) > 1:
        runs.append(cur)
    return runs

def arrowhead(tip, d, size=3.2, spread=45):
    a = math.atan2(d[1], d[0])
    ps = []
    for s in (spread, -spread):
        t = a + math.pi + math.radians(s)
        ps.append((tip[0] + size * math.cos(t), tip[1] + size * math.sin(t)))
    return line([ps[0], tip, ps[1]])

icons = {}

def icon(name):
    def deco(fn):
        icons[name] = fn
        return fn
    return deco

# ---- building blocks -------------------------------------------------------
def pin_outline():
    return "M9 3.5 H15 M10 3.5 V9.5 L7 13 H17 L14 9.5 V3.5"

def pin_shape():
    return "M9.5 3.5 H14.5 L14 9.5 L17 13 H7 L10 9.5 Z"

def person_runs(cx=12, cy=12, r=9.5, badge=None, gap=0):
    head = arc_pts(cx, cy - r * 0.2, r * 0.34, 0, 360, 40)
    sh_y = cy + r * 0.72
    w = r * 0.62
    top = cy + r * 0.32
    shoulders = bez((cx - w, sh_y), (cx - w * 0.8, top + 0.4), (cx - w * 0.4, top), (cx, top))[:-1] + \
        bez((cx, top), (cx + w * 0.4, top), (cx + w * 0.8, top + 0.4), (cx + w, sh_y))
    # start opposite the badge so the gap left for it falls inside one run
    ring = arc_pts(cx, cy, r, 135, 495, 96)
    runs = [head, shoulders, ring]
    if badge:
        out = []
        for run in runs:
            out += clip_away(run, badge, gap)
        runs = out
    return runs

def shield_d():
    return "M12 3 L19.5 5.8 V11.2 C19.5 15.8 16.4 19.2 12 21 C7.6 19.2 4.5 15.8 4.5 11.2 V5.8 Z"

def lock_cutout(cx, top, bw=6, bh=4.6, sr=1.8, sw=1.5):
    body = rounded_poly_d([(cx - bw / 2, top), (cx + bw / 2, top), (cx + bw / 2, top + bh),
                           (cx - bw / 2, top + bh)], 0.9)
    leg = top - 1.6
    shackle = [(cx - sr, top), (cx - sr, leg)] + arc_pts(cx, leg, sr, 180, 0, 16)[1:-1] + \
        [(cx + sr, leg), (cx + sr, top)]
    return body + " " + thick(shackle, sw, caps=False)

def gear_d(teeth, ro, ri, cx=12, cy=12, duty=0.5, bevel=0.18):
    ps = []
    step = 360 / teeth
    for i in range(teeth):
        a = i * step
        half = step * duty / 2
        ps += [(a - half - step * bevel / 2, ri), (a - half + step * bevel / 2, ro),
               (a + half - step * bevel / 2, ro), (a + half + step * bevel / 2, ri)]
    xy = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a, r in ps]
    return line(xy, closed=True)

def badge_circle_with(cut, c=(18, 18), r=5):
    return F(circle_d(c[0], c[1], r) + " " + cut, evenodd=True)

def check_cut(c, s, w):
    # a check centred on c, s = half-width
    p = [(c[0] - s, c[1] + s * 0.05), (c[0] - s * 0.3, c[1] + s * 0.72), (c[0] + s, c[1] - s * 0.62)]
    return thick(p, w)

def plus_cut(c, s, w):
    h = w / 2
    x, y = c
    return line([(x - h, y - s), (x + h, y - s), (x + h, y - h), (x + s, y - h), (x + s, y + h),
                 (x + h, y + h), (x + h, y + s), (x - h, y + s), (x - h, y + h), (x - s, y + h),
                 (x - s, y - h), (x - h, y - h)], closed=True)

def question_cut(c, s, w):
    x, y = c
    curve = arc_pts(x, y - s * 0.45, s * 0.5, 160, -40, 20) + [(x, y + s * 0.15)]
    return thick(curve, w) + " " + circle_d(x, y + s * 0.78, w * 0.62)

def exclaim_cut(c, s, w):
    x, y = c
    return thick([(x, y - s * 0.8), (x, y + s * 0.2)], w) + " " + circle_d(x, y + s * 0.78, w * 0.62)

# ---- icons -----------------------------------------------------------------
@icon("house")
def _():
    return [S("M3 11.5 L12 4 L21 11.5"), S("M5.5 9.8 V20 H18.5 V9.8"), S("M10 20 V14.5 H14 V20")]

@icon("clipboard")
def _():
    return [S("M9 5 H7 A2 2 0 0 0 5 7 V19 A2 2 0 0 0 7 21 H17 A2 2 0 0 0 19 19 V7 A2 2 0 0 0 17 5 H15"),
            F(rrect_d(8.5, 3, 7, 3.6, 1.2))]

@icon("pin")
def _():
    return [S(pin_outline()), S("M12 13 V21")]

@icon("pin.fill")
def _():
    return [F(pin_shape(), stroke=True), S("M12 13 V21")]

@icon("pin.slash")
def _():
    return [S(pin_outline()), S("M12 13 V21"), S("M4 4 L20 20")]

@icon("person.crop.rectangle.stack")
def _():
    return [S("M6 4 H18"), SR(3, 7, 18, 14, 2.5),
            SC(12, 12, 2.3), S("M7.8 21 C8.2 17.8 9.8 16.4 12 16.4 C14.2 16.4 15.8 17.8 16.2 21")]

@icon("clock.arrow.circlepath")
def _():
    ps = arc_pts(12.5, 12, 8.3, 160, -170, 80)
    end = ps[0]
    a = math.radians(160)
    d = (-math.sin(a), -math.cos(a))  # tangent pointing back against travel (counter-clockwise)
    return [S(line(ps)), S(arrowhead(end, (d[0], d[1]), 3)), S("M12.5 8 V12.3 L15.3 14")]

@icon("point.3.connected.trianglepath.dotted")
def _():
    a, b, c = (12, 4.5), (4.5, 18.5), (19.5, 18.5)
    out = []
    # Qt draws no zero-length dashes: the dotted sides are dots of their own
    for p, q in ((a, b), (b, c), (c, a)):
        dx, dy = q[0] - p[0], q[1] - p[1]
        l = math.hypot(dx, dy)
        inner = l - 2 * 4.4
        count = max(2, round(inner / 2.9) + 1)
        for i in range(count):
            t = (4.4 + inner * i / (count - 1)) / l
            out.append(FC(p[0] + dx * t, p[1] + dy * t, 0.85))
    return out + [FC(*a, 2.6), FC(*b, 2.6), FC(*c, 2.6)]

@icon("lock.shield")
def _():
    return [S(shield_d()), F(rrect_d(9, 11.5, 6, 4.6, 1)),
            S("M10.3 11.5 V10 A1.7 1.7 0 0 1 13.7 10 V11.5", w=1.4)]

@icon("lock.shield.fill")
def _():
    return [F(shield_d() + " " + lock_cutout(12, 11.6), evenodd=True)]

@icon("macwindow")
def _():
    return [SR(3, 4.5, 18, 15, 2.5), S("M3 9 H21"), FC(6, 6.8, 0.85), FC(8.5, 6.8, 0.85), FC(11, 6.8, 0.85)]

@icon("text.insert")
def _():
    return [S("M4 5.5 H20"), S("M13 10 H20"), S("M13 14.5 H20"), S("M4 19 H20"),
            S("M3.5 12.25 H9.5"), S(arrowhead((9.8, 12.25), (1, 0), 3))]

@icon("rectangle.and.pencil.and.ellipsis")
def _():
    return [S("M17.5 12.5 V16 A2 2 0 0 1 15.5 18 H4.5 A2 2 0 0 1 2.5 16 V9 A2 2 0 0 1 4.5 7 H12"),
            FC(6, 12.5, 1.05), FC(9.2, 12.5, 1.05),
            S("M19.3 3 L21.5 5.2 L14 12.7 L11 13.7 L12 10.7 Z")]

@icon("list.bullet.rectangle")
def _():
    out = [SR(3, 4, 18, 16, 2.5)]
    for y in (8.5, 12, 15.5):
        out += [FC(7.3, y, 1.05), S(f"M10.3 {y} H17")]
    return out

@icon("arrow.uturn.backward")
def _():
    return [S("M9 5 L4.5 9.5 L9 14"), S("M4.5 9.5 H14.5 A4.75 4.75 0 0 1 14.5 19 H8")]

@icon("checkmark")
def _():
    return [S("M4.5 12.5 L9.5 17.5 L19.5 6.5", w=2.1)]

@icon("pause.fill")
def _():
    return [F(rrect_d(6.2, 4.5, 4, 15, 1.2)), F(rrect_d(13.8, 4.5, 4, 15, 1.2))]

@icon("play.fill")
def _():
    return [F("M7.5 5 L19 12 L7.5 19 Z", stroke=True)]

@icon("pause.circle")
def _():
    return [SC(12, 12, 9.2), S("M10 8.5 V15.5", w=2), S("M14 8.5 V15.5", w=2)]

@icon("pause.circle.fill")
def _():
    return [F(circle_d(12, 12, 10) + " " + rrect_d(8.6, 7.5, 2.5, 9, 0.8) + " " +
              rrect_d(12.9, 7.5, 2.5, 9, 0.8), evenodd=True)]

@icon("play.circle.fill")
def _():
    return [F(circle_d(12, 12, 10) + " " + rounded_poly_d([(9.5, 7.5), (16.5, 12), (9.5, 16.5)], 1.0),
              evenodd=True)]

@icon("gearshape")
def _():
    return [S(gear_d(8, 9.3, 7.2, duty=0.55, bevel=0.2), w=1.7), SC(12, 12, 2.9)]

@icon("gear")
def _():
    return [S(gear_d(12, 9.5, 7.6, duty=0.5, bevel=0.12), w=1.6), SC(12, 12, 3.4)]

@icon("person.crop.circle")
def _():
    return [S(line(r)) for r in person_runs()]

def person_badge(cut):
    c, r = (18.2, 18.2), 4.9
    runs = person_runs(cx=11, cy=11, r=9, badge=c, gap=r + 1.5)
    return [S(line(x)) for x in runs] + [badge_circle_with(cut(c), c, r)]

@icon("person.crop.circle.badge.questionmark")
def _():
    return person_badge(lambda c: question_cut(c, 3.3, 1.5))

@icon("person.crop.circle.badge.plus")
def _():
    return person_badge(lambda c: plus_cut(c, 2.9, 1.6))

@icon("person.crop.circle.badge.exclamationmark")
def _():
    return person_badge(lambda c: exclaim_cut(c, 3.3, 1.6))

@icon("briefcase")
def _():
    return [SR(3, 7.5, 18, 12.5, 2.2), S("M9 7.5 V5.5 A1 1 0 0 1 10 4.5 H14 A1 1 0 0 1 15 5.5 V7.5"),
            S("M3 12.5 H21"), F(rrect_d(10.8, 11.2, 2.4, 2.6, 0.5))]

@icon("xmark")
def _():
    return [S("M6 6 L18 18 M18 6 L6 18", w=2.1)]

@icon("return")
def _():
    return [S("M19 5 V11 A2.5 2.5 0 0 1 16.5 13.5 H5.5"), S("M9.5 9.5 L5.5 13.5 L9.5 17.5")]

def star_d(cx, cy, s):
    k = s * 0.22
    return (f"M{f(cx)} {f(cy - s)} Q{f(cx + k)} {f(cy - k)} {f(cx + s)} {f(cy)} "
            f"Q{f(cx + k)} {f(cy + k)} {f(cx)} {f(cy + s)} Q{f(cx - k)} {f(cy + k)} {f(cx - s)} {f(cy)} "
            f"Q{f(cx - k)} {f(cy - k)} {f(cx)} {f(cy - s)} Z")

@icon("sparkles.rectangle.stack")
def _():
    return [S("M8 2.8 H16", w=1.6), S("M5.5 5.3 H18.5"), SR(3, 8, 18, 13, 2.5),
            F(star_d(11, 14.8, 4)), F(star_d(16.5, 11.2, 1.9))]

@icon("brain.head.profile")
def _():
    return [S("M16.5 21 V17.2 C19 15.8 20.5 13.3 20.5 10.3 C20.5 6 17 3 12.5 3 C8 3 4.8 6.2 4.8 10.2 "
              "L3.2 13.4 C3 13.9 3.3 14.3 3.8 14.3 H4.9 V16.4 C4.9 17.5 5.8 18.3 6.9 18.3 H8.6 V21"),
            S("M10.5 8.3 C11.2 7 13.3 6.9 14 8.2 C15.6 7.7 17 9 16.5 10.5 C17.6 11.4 16.9 13.3 15.3 13.1 "
              "C14.8 14.4 12.8 14.5 12.2 13.4 C10.9 14.1 9.3 13 9.7 11.6 C8.5 11 8.8 9 10.5 8.3 Z", w=1.4)]

@icon("tag.fill")
def _():
    outline = rounded_poly_d([(3.5, 4.5), (3.5, 11.2), (13, 20.7), (20.7, 13), (11.2, 3.5), (4.5, 3.5)], 1.3)
    return [F(outline + " " + circle_d(8, 8, 1.7), evenodd=True)]

@icon("checkmark.circle.fill")
def _():
    return [F(circle_d(12, 12, 10) + " " + check_cut((12, 12), 4.6, 2.2), evenodd=True)]

@icon("info.circle")
def _():
    return [SC(12, 12, 9.2), FC(12, 7.8, 1.25), S("M12 11 V16.6", w=2)]

@icon("info.circle.fill")
def _():
    return [F(circle_d(12, 12, 10) + " " + circle_d(12, 7.4, 1.35) + " " +
              thick([(12, 10.8), (12, 16.8)], 2.2), evenodd=True)]

def clockwise_arrow_cut(c, r, w, a0=120, a1=-160, head=2.2):
    # one polygon: a ring band from a0 clockwise to a1, ending in an arrowhead
    outer = arc_pts(c[0], c[1], r + w / 2, a0, a1, 40)
    inner = arc_pts(c[0], c[1], r - w / 2, a0, a1, 40)
    end = math.radians(a1)
    tan = (math.sin(end), math.cos(end))  # direction of clockwise travel (y down)
    rad = (math.cos(end), -math.sin(end))
    e = (c[0] + r * rad[0], c[1] + r * rad[1])
    wing_o = (e[0] + rad[0] * (w / 2 + head), e[1] + rad[1] * (w / 2 + head))
    wing_i = (e[0] - rad[0] * (w / 2 + head), e[1] - rad[1] * (w / 2 + head))
    tip = (e[0] + tan[0] * (w / 2 + head) * 1.15, e[1] + tan[1] * (w / 2 + head) * 1.15)
    return line(outer + [wing_o, tip, wing_i] + inner[::-1], closed=True)

@icon("arrow.clockwise.circle.fill")
def _():
    return [F(circle_d(12, 12, 10) + " " + clockwise_arrow_cut((12, 12.4), 4.8, 2.0, a0=95, a1=-190, head=1.9),
              evenodd=True)]

@icon("figure.wave")
def _():
    return [FC(9.5, 4.6, 2.1), S("M9.5 8.5 V14.5", w=2.2), S("M9.5 14.5 L7 21 M9.5 14.5 L12.2 21", w=2),
            S("M9.5 9.5 L5.8 13", w=2), S("M9.5 9.5 L14.2 8.2 L16.4 3.8", w=2),
            S("M18.4 6.4 C19.4 7.2 19.7 8.4 19.4 9.4", w=1.4), S("M19.6 3.6 C21.2 4.6 21.9 6.4 21.6 8.2", w=1.4)]

@icon("rectangle.dashed.badge.record")
def _():
    return [S("M11 15.5 H4.5 A2 2 0 0 1 2.5 13.5 V6 A2 2 0 0 1 4.5 4 H16 A2 2 0 0 1 18 6 V10.8",
              extra=' stroke-dasharray="2.2 2.6"'),
            SC(18, 17.5, 4.2, w=1.6), FC(18, 17.5, 2.3)]

@icon("text.magnifyingglass")
def _():
    return [S("M3 5.5 H18"), S("M3 10 H9.5"), S("M3 14.5 H8"), SC(14.8, 13.8, 4.1), S("M17.8 16.8 L21 20")]

@icon("exclamationmark.triangle.fill")
def _():
    tri = rounded_poly_d([(12, 3), (22, 20.5), (2, 20.5)], 2.0)
    return [F(tri + " " + thick([(12, 9), (12, 14)], 2.1) + " " + circle_d(12, 17.2, 1.3), evenodd=True)]

def corners(x0, y0, x1, y1, arm, r):
    return [S(f"M{x0} {y0 + arm} V{y0 + r} A{r} {r} 0 0 1 {x0 + r} {y0} H{x0 + arm}"),
            S(f"M{x1 - arm} {y0} H{x1 - r} A{r} {r} 0 0 1 {x1} {y0 + r} V{y0 + arm}"),
            S(f"M{x1} {y1 - arm} V{y1 - r} A{r} {r} 0 0 1 {x1 - r} {y1} H{x1 - arm}"),
            S(f"M{x0 + arm} {y1} H{x0 + r} A{r} {r} 0 0 1 {x0} {y1 - r} V{y1 - arm}")]

@icon("viewfinder")
def _():
    return corners(3.5, 3.5, 20.5, 20.5, 5, 2) + [FC(12, 12, 1.3)]

@icon("viewfinder.circle")
def _():
    return [SC(12, 12, 9.5)] + corners(7.5, 7.5, 16.5, 16.5, 2.6, 1)

@icon("lock.fill")
def _():
    return [S("M8 10.5 V7.5 A4 4 0 0 1 16 7.5 V10.5"), F(rrect_d(5, 10.5, 14, 10.5, 2.2))]

@icon("lock.open.fill")
def _():
    return [S("M12.5 10.5 V6.8 A3.7 3.7 0 0 1 19.9 6.8 V8.6"), F(rrect_d(3.5, 10.5, 13, 10.5, 2.2))]

def globe(sw=1.4):
    return [SC(12, 12, 9), S("M12 3 C8 6 8 18 12 21 C16 18 16 6 12 3", w=sw), S("M3 12 H21", w=sw),
            S("M4.6 7.5 H19.4", w=sw), S("M4.6 16.5 H19.4", w=sw)]

@icon("network.slash")
def _():
    return globe() + [S("M3.5 3.5 L20.5 20.5", w=2)]

@icon("globe")
def _():
    return globe()

HAND = ("M6.5 14 V8.2 A1.25 1.25 0 0 1 9 8.2 V5.8 A1.25 1.25 0 0 1 11.5 5.8 V6.3 A1.25 1.25 0 0 1 14 6.3 "
        "V8.5 A1.25 1.25 0 0 1 16.5 8.5 V14.2 L18.3 11.6 A1.3 1.3 0 0 1 20.5 12.9 L17.2 18.4 "
        "C16.2 20.1 14.7 21 12.7 21 H11.2 C8.6 21 6.5 18.9 6.5 16.3 Z")

@icon("hand.raised")
def _():
    return [S(HAND, w=1.6), S("M9 8.2 V12.5 M11.5 6.3 V12.5 M14 8.5 V12.5", w=1.4)]

@icon("hand.raised.fill")
def _():
    return [F(HAND, stroke=True)]

@icon("arrow.up.circle.fill")
def _():
    arrow = line([(10.9, 17.3), (10.9, 10.6), (8.6, 12.9), (7.1, 11.4), (12, 6.5), (16.9, 11.4),
                  (15.4, 12.9), (13.1, 10.6), (13.1, 17.3)], closed=True)
    return [F(circle_d(12, 12, 10) + " " + arrow, evenodd=True)]

@icon("checkmark.shield")
def _():
    return [S(shield_d()), S("M8.7 12 L11 14.3 L15.5 9.6")]

@icon("circle.dashed")
def _():
    return [SC(12, 12, 9, extra=' stroke-dasharray="1.6 3.05"')]

@icon("externaldrive.fill.badge.checkmark")
def _():
    c, r, gap = (18, 17.5), 4.6, 6.0
    # drive body x 2..19, y 5..14 with a round bite around the badge
    bx = c[0] - math.sqrt(gap**2 - (c[1] - 14) ** 2)
    by = c[1] - math.sqrt(gap**2 - (19 - c[0]) ** 2)
    body = (f"M4 5 H17 A2 2 0 0 1 19 7 V{f(by)} A{gap} {gap} 0 0 0 {f(bx)} 14 H4 A2 2 0 0 1 2 12 V7 "
            f"A2 2 0 0 1 4 5 Z")
    return [F(body + " " + circle_d(5.4, 9.5, 1.05) + " " + thick([(8.5, 9.5), (11.5, 9.5)], 1.4), evenodd=True),
            badge_circle_with(check_cut(c, 2.5, 1.6), c, r)]

@icon("eye.slash")
def _():
    return [S("M2.5 12 C5 7.5 8.3 5.5 12 5.5 C15.7 5.5 19 7.5 21.5 12 C19 16.5 15.7 18.5 12 18.5 "
              "C8.3 18.5 5 16.5 2.5 12 Z"), SC(12, 12, 3), S("M4 4 L20 20", w=2)]

@icon("minus.circle")
def _():
    return [SC(12, 12, 9.2), S("M8 12 H16", w=2)]

@icon("person.2.slash")
def _():
    return [SC(9, 8.3, 2.9), S("M3.5 19.5 C3.8 15.9 6.1 14 9 14 C11.9 14 14.2 15.9 14.5 19.5"),
            SC(16.3, 7.6, 2.4), S("M15.6 12.6 C18.4 12.4 20.4 14.3 20.8 17.3"), S("M3 3 L21 21", w=2)]

@icon("rectangle.3.group")
def _():
    return [SR(3, 3.5, 7.8, 7.5, 1.8), SR(13.2, 3.5, 7.8, 7.5, 1.8), SR(3, 13, 18, 7.5, 1.8)]

@icon("square.stack.3d.up")
def _():
    return [S("M12 3 L20.5 7.5 L12 12 L3.5 7.5 Z"), S("M3.5 11.7 L12 16.2 L20.5 11.7"),
            S("M3.5 15.9 L12 20.4 L20.5 15.9")]

@icon("wrench.and.screwdriver")
def _():
    head = arc_pts(16.6, 7.4, 3.4, 75, 375 - 45, 40)
    return [S("M4.8 4.8 L12.6 12.6"), S("M3.6 3.6 L5.2 5.2", w=2.6), S("M14.2 14.2 L19.4 19.4", w=3.8),
            S("M4.6 19.4 L13.9 10.1", w=2.4), S(line(head))]

@icon("person.text.rectangle")
def _():
    return [SR(2.5, 5, 19, 14, 2.5), SC(8, 10.3, 2), S("M4.9 16 C5.2 14.3 6.4 13.4 8 13.4 C9.6 13.4 10.8 14.3 11.1 16"),
            S("M13.8 10 H18.5"), S("M13.8 14 H17")]

@icon("envelope")
def _():
    return [SR(3, 5.5, 18, 13, 2), S("M3.8 7 L12 12.8 L20.2 7")]

@icon("phone")
def _():
    return [S("M6.8 3.5 H8.6 L10.2 7.9 L8.2 9.5 C9.3 12 11.9 14.6 14.5 15.8 L16.1 13.8 L20.5 15.4 V17.2 "
              "C20.5 19 19.2 20.5 17.4 20.3 C10 19.5 4.5 14 3.7 6.6 C3.5 4.8 5 3.5 6.8 3.5 Z")]

@icon("building.2")
def _():
    out = [S("M4 20.5 V5 A1.5 1.5 0 0 1 5.5 3.5 H11.5 A1.5 1.5 0 0 1 13 5 V20.5"),
           S("M13 9 H18.5 A1.5 1.5 0 0 1 20 10.5 V20.5"), S("M2.5 20.5 H21.5")]
    for x in (6.3, 9.3):
        for y in (6.5, 10, 13.5):
            out.append(F(rrect_d(x, y, 1.5, 1.5, 0.3)))
    for y in (12, 15.5):
        out.append(F(rrect_d(15.7, y, 1.5, 1.5, 0.3)))
    out.append(S("M7.6 20.5 V17.5 H9.4 V20.5", w=1.4))
    return out

@icon("calendar")
def _():
    out = [SR(3, 5, 18, 16, 2.5), S("M3 9.5 H21"), S("M8 3 V6.5"), S("M16 3 V6.5")]
    for x, y in ((8, 13), (12, 13), (16, 13), (8, 17), (12, 17)):
        out.append(FC(x, y, 1.05))
    return out

@icon("shippingbox")
def _():
    return [S("M12 3 L20.5 7.2 V16.8 L12 21 L3.5 16.8 V7.2 Z"), S("M3.5 7.2 L12 11.4 L20.5 7.2 M12 11.4 V21"),
            S("M7.8 5.1 L16.3 9.3 V12.5", w=1.5)]

@icon("barcode")
def _():
    widths = [1.3, 0.7, 2.0, 0.7, 1.3, 0.7, 2.0, 1.3, 0.7, 1.3]
    gaps = [0.9, 0.9, 0.8, 1.0, 0.8, 1.1, 0.8, 0.9, 0.9]
    total = sum(widths) + sum(gaps)
    x = 12 - total / 2
    out = []
    for i, w in enumerate(widths):
        out.append(F(f"M{f(x)} 5 H{f(x + w)} V19 H{f(x)} Z"))
        x += w + (gaps[i] if i < len(gaps) else 0)
    return out

@icon("questionmark.square.dashed")
def _():
    return [SR(3.5, 3.5, 17, 17, 3.5, extra=' stroke-dasharray="2.4 2.6"'),
            S("M9.4 9.6 C9.4 8 10.6 7 12 7 C13.5 7 14.6 8 14.6 9.4 C14.6 11.4 12 11.6 12 13.7"),
            FC(12, 16.8, 1.15)]

@icon("trash")
def _():
    return [S("M4 6.5 H20"), S("M9.5 6.5 V4.8 A1 1 0 0 1 10.5 3.8 H13.5 A1 1 0 0 1 14.5 4.8 V6.5"),
            S("M6 6.5 L7 19.2 A1.5 1.5 0 0 0 8.5 20.6 H15.5 A1.5 1.5 0 0 0 17 19.2 L18 6.5"),
            S("M10 10 V17 M14 10 V17", w=1.5)]

@icon("textformat")
def _():
    return [S("M3 19 L8 5 L13 19 M5 14.5 H11"), SC(17.6, 16, 2.9), S("M20.5 12.6 V19")]

@icon("scissors")
def _():
    return [SC(7, 17.2, 2.8), SC(17, 17.2, 2.8), S("M8.7 15 L17.8 3.5"), S("M15.3 15 L6.2 3.5")]

@icon("clock")
def _():
    return [SC(12, 12, 9.2), S("M12 7 V12 L15.5 14")]

@icon("brain")
def _():
    left = ("M12 5.2 C11 3.8 8.4 3.9 7.7 5.7 C5.6 5.7 4.3 7.8 5.1 9.6 C3.4 10.6 3.5 13.2 5 14.2 "
            "C4.4 16.2 5.9 18.2 8 18 C8.6 19.9 10.9 20.4 12 19")
    right = ("M12 5.2 C13 3.8 15.6 3.9 16.3 5.7 C18.4 5.7 19.7 7.8 18.9 9.6 C20.6 10.6 20.5 13.2 19 14.2 "
             "C19.6 16.2 18.1 18.2 16 18 C15.4 19.9 13.1 20.4 12 19")
    return [S(left), S(right), S("M12 5.2 V19"), S("M8.2 9.3 C9.4 9.3 10 10.2 9.8 11.3", w=1.4),
            S("M15.8 9.3 C14.6 9.3 14 10.2 14.2 11.3", w=1.4), S("M7.6 14.2 C8.8 13.6 10.2 14 10.6 15.1", w=1.4),
            S("M16.4 14.2 C15.2 13.6 13.8 14 13.4 15.1", w=1.4)]

@icon("lock.square.stack.fill")
def _():
    return [S("M8.5 2.5 H15.5", w=1.6), S("M5.8 5 H18.2"),
            F(rrect_d(3, 7.5, 18, 14, 3) + " " + lock_cutout(12, 14.2), evenodd=True)]

def write_all(names):
    os.makedirs(OUT, exist_ok=True)
    missing = [n for n in names if n not in icons]
    if missing:
        sys.exit("no drawing for: " + ", ".join(missing))
    for n in names:
        body = "\n  ".join(icons[n]())
        with open(os.path.join(OUT, n + ".svg"), "w") as fh:
            fh.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n  '
                     + body + "\n</svg>\n")

if __name__ == "__main__":
    with open(os.path.join(ROOT, "src/ui/widgets/Icons.cpp")) as fh:
        names = re.findall(r'SymbolIcon\{"([^"]+)"', fh.read())
    write_all(names)
    print(len(names), "icons")
