"""The balance graph of host/Live_Graph.py, without a display."""

import xml.etree.ElementTree as ET

import Live_Graph
import pytest

SVG = "{http://www.w3.org/2000/svg}"


@pytest.fixture
def no_display(monkeypatch, tmp_path):
    monkeypatch.delenv("DISPLAY", raising=False)
    monkeypatch.setattr(Live_Graph.sys, "platform", "linux")
    Live_Graph.configure(output_dir=str(tmp_path))
    yield tmp_path
    Live_Graph.configure()


def test_without_display_the_graph_is_a_valid_svg(no_display):
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "assets/Tavarin_logo.ico", 1000)
    assert graph.backend == "svg"
    assert Live_Graph.graphs() == [graph]
    graph.update_graph("Corvane mark", [0], [1000], 0)
    graph.keep_alive()
    spins, balances = [0, 1], [1000, 982]
    graph.update_graph("Corvane mark", spins, balances, 36)
    spins.append(2)
    balances.append(1018)  # the session's lists grow on
    assert graph.xs == [0, 1] and graph.ys == [1000, 982]
    graph.update_graph("Corvane mark", spins, balances, 0)
    graph.run()  # returns at once
    assert graph.updates == 3
    assert graph.svg_path.startswith(str(no_display))

    root = ET.parse(graph.svg_path).getroot()
    assert root.tag == SVG + "svg"
    assert root.get("width") and root.get("viewBox")
    polyline = root.find(SVG + "polyline")
    assert len(polyline.get("points").split()) == 3
    texts = " ".join(t.text for t in root.iter(SVG + "text"))
    assert "Live Stats" in texts and "Corvane mark" in texts and "1018" in texts


def test_a_single_point_still_draws(no_display):
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "", 0.5)
    graph.update_graph("Corvane mark", [0], [0.5], 0)
    root = ET.fromstring(graph.svg())
    assert root.find(SVG + "polyline") is None and root.find(SVG + "circle") is not None


def test_text_is_escaped_and_bad_points_refused(no_display):
    graph = Live_Graph.LiveGraph("<Stats & co>", "a<b", "", 10)
    graph.update_graph("a<b", [0, 1], [10, 12], 1)
    ET.fromstring(graph.svg())
    with pytest.raises(ValueError):
        graph.update_graph("x", [0, 1], [1], 0)


def test_forced_svg_backend_ignores_display(monkeypatch, tmp_path):
    monkeypatch.setenv("DISPLAY", ":99")
    Live_Graph.configure(backend="svg", output_dir=str(tmp_path))
    try:
        assert Live_Graph.LiveGraph("T", "L", "", 1).backend == "svg"
    finally:
        Live_Graph.configure()
    with pytest.raises(ValueError):
        Live_Graph.configure(backend="png")


@pytest.fixture
def tk_graphs(display, tmp_path):
    """Tk graphs on a real window; configure(**settings) before making one."""
    pytest.importorskip("tkinter")

    def configure(**settings):
        Live_Graph.configure(backend="tk", output_dir=str(tmp_path), **settings)

    yield configure
    for graph in Live_Graph.graphs():
        graph.close()
    Live_Graph.configure()


def test_tk_window_shows_at_once_and_redraws_without_blocking(tk_graphs):
    tk_graphs(blocking=False)
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "missing.ico", 1000)
    assert graph.backend == "tk"
    assert graph._root.winfo_viewable()  # on screen as the session opens it, before any bet
    graph.update_graph("Corvane mark", [0, 1, 2], [1000, 982, 1018], 18)
    Live_Graph.process_events()
    graph.run()  # returns: non-blocking
    assert graph.svg_path is None  # a Tk graph writes no file by itself
    ET.parse(graph.save_svg())
    graph.close()
    graph.keep_alive()  # harmless once closed


@pytest.mark.parametrize(
    "close",
    [
        lambda graph: graph.close,  # the window manager's close button
        lambda graph: graph._root.destroy,  # gone another way: no window manager asked
    ],
    ids=["closed", "destroyed"],
)
def test_a_blocking_run_says_it_waits_for_the_window_and_ends_however_it_is_closed(tk_graphs, capsys, close):
    tk_graphs(blocking=True)
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "", 1000)
    graph._root.after(100, close(graph))
    graph.run()
    assert capsys.readouterr().out == "The Live Stats window stays open until you close it.\n"
    graph.close()  # harmless once gone


def svg_texts(graph):
    root = ET.fromstring(graph.svg())
    return {t.text: t for t in root.iter(SVG + "text")}, root


def test_levels_and_outcome_are_drawn_and_labelled_beside_the_curve(no_display):
    Live_Graph.configure(output_dir=str(no_display), levels=[("goal", 1050), ("loss floor", 700)])
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "", 1000)
    graph.update_graph("Corvane mark", [0, 1, 2, 3], [1000, 982, 1036, 1054], 0)
    graph.outcome = "Won: stopped because the balance 1054 reached the goal of 1050"
    texts, root = svg_texts(graph)
    assert graph.outcome in texts and "balance" in texts and "bets settled" in texts
    right_of_curve = max(float(p.split(",")[0]) for p in root.find(SVG + "polyline").get("points").split())
    dashed = {float(line.get("y1")) for line in root.iter(SVG + "line") if line.get("stroke-dasharray")}
    for label in ("start 1000", "goal 1050", "loss floor 700"):
        assert float(texts[label].get("x")) > right_of_curve  # in the margin: the curve never crosses it
        assert any(abs(float(texts[label].get("y")) - y) < 1 for y in dashed)
    assert Live_Graph.TOP <= min(dashed) and max(dashed) <= Live_Graph.HEIGHT - Live_Graph.BOTTOM


def test_level_labels_close_together_are_moved_apart(no_display):
    Live_Graph.configure(output_dir=str(no_display), levels=[("goal", 1000.5), ("loss floor", 999.5)])
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "", 1000)
    graph.update_graph("Corvane mark", [0, 1], [1000, 1000.5], 0)
    texts, _ = svg_texts(graph)
    ys = sorted(float(texts[label].get("y")) for label in ("goal 1000.5", "start 1000", "loss floor 999.5"))
    assert ys[1] - ys[0] >= Live_Graph.LABEL_GAP and ys[2] - ys[1] >= Live_Graph.LABEL_GAP


def test_the_series_can_be_shown_by_the_name_the_host_gives_the_strategy(no_display):
    Live_Graph.configure(output_dir=str(no_display), series="Corvane Mark")
    graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "", 1000)
    graph.update_graph("Corvane mark", [0, 1], [1000, 982], 18)
    assert graph.label == "Corvane mark"  # what the plug-in passed
    assert "Live Stats: Corvane Mark" in svg_texts(graph)[0]
