"""Stand-in for the host module ``Live_Graph``: the live balance graph.

``LiveGraph(title, label, icon_path, initial_balance)`` draws the session's
balance after each bet.  With a display (``DISPLAY`` set on
Linux, or Windows/macOS) and a working Tk it draws in a Tk window; otherwise it
writes the graph as a self-contained SVG file, viewable in a browser, rewritten
at every update.  One drawing routine serves both.

Module configuration: :func:`configure` (backend, output folder, whether
``run()`` blocks, reference levels such as the goal); :func:`graphs` lists the
graphs made since then; :func:`process_events` keeps open windows responsive
while their caller waits.
This is a project stand-in for tests and the demo, not the host's module.
"""

import math
import os
import re
import sys
import tempfile
import time

from amount_text import amount_text as _number

WIDTH, HEIGHT = 900, 500
# The right margin holds the labels of the level lines, so that the curve
# never runs over them.
LEFT, RIGHT, TOP, BOTTOM = 80, 150, 90, 50
SERIES_COLOUR, START_COLOUR, AXIS_COLOUR = "#1f6fb2", "#777777", "#333333"
LEVEL_COLOURS = ("#2e8b3a", "#c0392b", "#8e44ad", "#d4a017")
LABEL_GAP = 13  # pixels between the centres of two level labels
EVENT_INTERVAL = 0.02  # seconds between two rounds of a waiting window's events

_settings = {"backend": "auto", "output_dir": None, "blocking": True, "levels": (), "series": None}
_graphs = []


def configure(*, backend="auto", output_dir=None, blocking=True, levels=(), series=None):
    """Configure the graphs made from now on.

    backend     "auto": a Tk window when a display is available and Tk
                starts, else SVG; "tk": Tk or an error; "svg": always SVG.
    output_dir  folder of the SVG files (created if missing); None: a
                temporary folder made on first write.
    blocking    True: ``run()`` of a Tk graph handles the window's events
                until the user closes it, as the host does (Ctrl-C ends the
                wait at once).  False: ``run()`` redraws and returns at
                once, the window stays open until ``close()`` or the end of
                the process.  SVG graphs never block.
    levels      pairs (label, balance) drawn as labelled horizontal lines
                beside the starting balance, e.g. the goal and the loss floor
                the host set; the y axis always reaches them.
    series      the name shown for the series, as the host's own list of
                strategies names the one being played; None: the label the
                caller passes.

    The list answered by :func:`graphs` is emptied.
    """
    if backend not in ("auto", "tk", "svg"):
        raise ValueError(f"backend must be 'auto', 'tk' or 'svg', not {backend!r}")
    _settings.update(backend=backend, output_dir=output_dir, blocking=blocking, levels=tuple(levels), series=series)
    _graphs.clear()


def graphs():
    """The LiveGraph objects made since the last :func:`configure`, in order."""
    return list(_graphs)


def process_events():
    """Let every open window redraw and take the user's input, e.g. between
    the short sleeps of a caller that waits."""
    for graph in _graphs:
        graph.keep_alive()


def _display_available():
    return bool(os.environ.get("DISPLAY")) or sys.platform in ("win32", "darwin")


def _ticks(lo, hi, most, min_step=0):
    """Round tick values (steps of 1, 2 or 5 times a power of ten, at least
    ``min_step``) in [lo, hi], about ``most`` + 1 of them at most, and the
    number of decimals to show them with."""
    raw = max((hi - lo) / most, min_step)
    power = 10 ** math.floor(math.log10(raw))
    step = next(m * power for m in (1, 2, 5, 10) if m * power >= raw)
    first = math.ceil(lo / step)
    ticks = [i * step for i in range(first, math.floor(hi / step) + 1)]
    return ticks, max(0, -math.floor(math.log10(step)))


def _spread(positions, gap, lo, hi):
    """Label positions moved apart to at least `gap` pixels, kept in [lo, hi],
    in the order given (top to bottom)."""
    out = []
    for p in positions:
        out.append(max(p, out[-1] + gap) if out else p)
    overflow = out[-1] - hi if out else 0
    if overflow > 0:
        out = [p - overflow for p in out]
    return [max(p, lo + k * gap) for k, p in enumerate(out)]


def _drawing(title, label, xs, ys, stake, initial_balance, levels, outcome):
    """The picture as a list of primitives in WIDTH x HEIGHT pixels:
    ("line", x1, y1, x2, y2, colour, dashed), ("poly", points, colour),
    ("dot", x, y, colour), ("text", x, y, text, anchor, size, colour, angle)
    with anchor "w", "e", "n" or "center", as in Tk."""
    levels = [("start", initial_balance, START_COLOUR)] + [
        (name, value, LEVEL_COLOURS[k % len(LEVEL_COLOURS)]) for k, (name, value) in enumerate(levels)
    ]
    x_lo, x_hi = min(xs), max(xs)
    if x_hi == x_lo:
        x_hi = x_lo + 1
    values = list(ys) + [value for _, value, _ in levels]
    y_lo, y_hi = min(values), max(values)
    pad = (y_hi - y_lo) * 0.08 or 1
    y_lo, y_hi = y_lo - pad, y_hi + pad
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def px(x):
        return LEFT + (x - x_lo) / (x_hi - x_lo) * plot_w

    def py(y):
        return TOP + (y_hi - y) / (y_hi - y_lo) * plot_h

    def text(x, y, words, anchor, size, colour=AXIS_COLOUR, angle=0):
        return ("text", x, y, words, anchor, size, colour, angle)

    headline = f"{title}: {label}"
    summary = f"bets settled: {xs[-1]} | balance: {_number(ys[-1])} | stake on the table: {_number(stake)}"
    out = [
        text(WIDTH / 2, 20, headline, "center", 16),
        text(WIDTH / 2, 44, outcome or "session in progress", "center", 12),
        text(WIDTH / 2, 66, summary, "center", 11),
        ("line", LEFT, TOP, LEFT, TOP + plot_h, AXIS_COLOUR, False),
        ("line", LEFT, TOP + plot_h, LEFT + plot_w, TOP + plot_h, AXIS_COLOUR, False),
    ]
    y_ticks, decimals = _ticks(y_lo, y_hi, 5)
    for y in y_ticks:
        out.append(("line", LEFT - 4, py(y), LEFT, py(y), AXIS_COLOUR, False))
        out.append(text(LEFT - 8, py(y), f"{y:.{decimals}f}", "e", 10))
    x_ticks, decimals = _ticks(x_lo, x_hi, 10, min_step=1)
    for x in x_ticks:
        out.append(("line", px(x), TOP + plot_h, px(x), TOP + plot_h + 4, AXIS_COLOUR, False))
        out.append(text(px(x), TOP + plot_h + 8, f"{x:.{decimals}f}", "n", 10))
    out.append(text(LEFT + plot_w / 2, HEIGHT - 14, "bets settled", "center", 10))
    out.append(text(30, TOP + plot_h / 2, "balance", "center", 10, angle=90))
    levels.sort(key=lambda level: -level[1])
    label_ys = _spread([py(value) for _, value, _ in levels], LABEL_GAP, TOP, TOP + plot_h)
    for (name, value, colour), label_y in zip(levels, label_ys):
        out.append(("line", LEFT, py(value), LEFT + plot_w, py(value), colour, True))
        out.append(text(LEFT + plot_w + 8, label_y, f"{name} {_number(value)}", "w", 10, colour))
    points = [(px(x), py(y)) for x, y in zip(xs, ys)]
    if len(points) > 1:
        out.append(("poly", points, SERIES_COLOUR))
    out.append(("dot", *points[-1], SERIES_COLOUR))
    return out


_SVG_ANCHOR = {
    "w": ("start", "middle"),
    "e": ("end", "middle"),
    "center": ("middle", "middle"),
    "n": ("middle", "hanging"),
}


def escape(text):
    """Text for an SVG element: its markup characters as entities (the standard
    library's escape would import a web client with it)."""
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def _svg(title, primitives):
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
        f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif">',
        f"<title>{escape(title)}</title>",
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
    ]
    for kind, *a in primitives:
        if kind == "line":
            x1, y1, x2, y2, colour, dashed = a
            dash = ' stroke-dasharray="6 4"' if dashed else ""
            parts.append(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{colour}"{dash}/>')
        elif kind == "poly":
            points, colour = a
            pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
            parts.append(f'<polyline points="{pts}" fill="none" stroke="{colour}" stroke-width="2"/>')
        elif kind == "dot":
            x, y, colour = a
            parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{colour}"/>')
        else:
            x, y, text, anchor, size, colour, angle = a
            h, v = _SVG_ANCHOR[anchor]
            turn = f' transform="rotate({-angle} {x:.1f} {y:.1f})"' if angle else ""
            parts.append(
                f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" fill="{colour}" '
                f'text-anchor="{h}" dominant-baseline="{v}"{turn}>{escape(text)}</text>'
            )
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def _slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-") or "graph"


class LiveGraph:
    """The balance graph of one session.

    Attributes for inspection: ``title``, ``label``, ``icon_path``,
    ``initial_balance``, ``xs``, ``ys``, ``stake`` (copies of the last
    update), ``backend`` ("tk" or "svg"), ``svg_path`` (the SVG file, once
    written), ``updates`` (number of ``update_graph`` calls).  ``outcome``,
    when the caller sets it (how the session ended and why), is shown under
    the title from the next drawing on.
    """

    def __init__(self, title, label, icon_path, initial_balance):
        self.title, self.label, self.icon_path = title, label, icon_path
        self.initial_balance = initial_balance
        self.xs, self.ys, self.stake = [0], [initial_balance], 0
        self.updates = 0
        self.svg_path = None
        self.levels = _settings["levels"]
        self.outcome = None
        self._root = self._canvas = None
        _graphs.append(self)
        self._number = len(_graphs)
        self.backend = "svg"
        wanted = _settings["backend"]
        if wanted == "tk" or (wanted == "auto" and _display_available()):
            try:
                self._open_window()
                self.backend = "tk"
            except Exception:
                if wanted == "tk":
                    raise

    def _open_window(self):
        import tkinter

        self._root = tkinter.Tk()
        self._root.title(self.title)
        if self.icon_path and os.path.exists(self.icon_path):
            try:
                self._root.iconbitmap(self.icon_path)
            except tkinter.TclError:
                pass  # an .ico is only understood on Windows
        self._canvas = tkinter.Canvas(self._root, width=WIDTH, height=HEIGHT, bg="white")
        self._canvas.pack()
        self._root.protocol("WM_DELETE_WINDOW", self.close)
        # However the window goes (a window manager's close, a destroy by
        # another program or by other code), the graph takes it as closed.
        self._root.bind("<Destroy>", self._destroyed, add="+")
        self._draw_tk()
        # Shown now, as the session opens it, not at the next event-processing call.
        self._root.update_idletasks()
        self._root.update()

    def update_graph(self, label, xs, ys, stake):
        """Redraw the series ``label`` from the points ``xs``, ``ys`` (copied:
        later changes to the caller's lists do not show) with the current stake."""
        xs, ys = list(xs), list(ys)
        if not xs or len(xs) != len(ys):
            raise ValueError("xs and ys must be non-empty and of equal length")
        self.label, self.xs, self.ys, self.stake = label, xs, ys, stake
        self.updates += 1
        if self.backend == "tk":
            self._draw_tk()
        else:
            self.save_svg()

    def keep_alive(self):
        """Let the window process its pending events (nothing for SVG)."""
        if self._root is not None:
            self._root.update()

    def run(self):
        """The last call of a session.  Tk, blocking: the window's events,
        until the user closes the window.  Otherwise: redraw and return."""
        if self.backend == "svg":
            self.save_svg()
        elif self._root is not None:
            self._draw_tk()
            if _settings["blocking"]:
                print(f"The {self.title} window stays open until you close it.", flush=True)
                self._wait_for_close()
            else:
                self._root.update()

    def _wait_for_close(self):
        """Tk's own main loop runs the interpreter's signal handlers only when
        an event arrives, so Ctrl-C would wait for the mouse; short sleeps
        between rounds of events let it through at once."""
        import tkinter

        while self._root is not None:
            try:
                self._root.update()
            except tkinter.TclError:  # the application went with the window
                self._root = self._canvas = None
                return
            time.sleep(EVENT_INTERVAL)

    def _destroyed(self, event):
        if event.widget is self._root:
            self._root = self._canvas = None

    def close(self):
        """Close the window, if one is open."""
        if self._root is not None:
            root, self._root, self._canvas = self._root, None, None
            root.destroy()

    def svg(self):
        """The current picture as SVG text."""
        return _svg(self.title, self._primitives())

    def save_svg(self, path=None):
        """Write the SVG file (default: ``<output_dir>/<title>-<n>.svg``); answer its path."""
        if path is None:
            folder = _settings["output_dir"]
            if folder is None:
                folder = _settings["output_dir"] = tempfile.mkdtemp(prefix="live-graph-")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, f"{_slug(self.title)}-{self._number}.svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.svg())
        self.svg_path = path
        return path

    def _primitives(self):
        return _drawing(
            self.title,
            _settings["series"] or self.label,
            self.xs,
            self.ys,
            self.stake,
            self.initial_balance,
            self.levels,
            self.outcome,
        )

    def _draw_tk(self):
        if self._canvas is None:
            return
        c = self._canvas
        c.delete("all")
        for kind, *a in self._primitives():
            if kind == "line":
                x1, y1, x2, y2, colour, dashed = a
                c.create_line(x1, y1, x2, y2, fill=colour, dash=(6, 4) if dashed else ())
            elif kind == "poly":
                points, colour = a
                c.create_line(*[v for p in points for v in p], fill=colour, width=2)
            elif kind == "dot":
                x, y, colour = a
                c.create_oval(x - 3.5, y - 3.5, x + 3.5, y + 3.5, fill=colour, outline=colour)
            else:
                x, y, text, anchor, size, colour, angle = a
                c.create_text(x, y, text=text, anchor=anchor, font=("TkDefaultFont", size), fill=colour, angle=angle)
