"""The balance graph of host/Live_Graph.py, without a display."""

import xml.etree.ElementTree as ET

import pytest

import Live_Graph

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
    balances.append(1018)                      # the session's lists grow on
    assert graph.xs == [0, 1] and graph.ys == [1000, 982]
    graph.update_graph("Corvane mark", spins, balances, 0)
    graph.run()                                # returns at once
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


def _tk_works():
    if not Live_Graph._display_available():
        return False
    try:
        import tkinter
        tkinter.Tk().destroy()
        return True
    except Exception:
        return False


@pytest.mark.skipif(not _tk_works(), reason="no display or no Tk")
def test_tk_window_in_non_blocking_mode(tmp_path):
    Live_Graph.configure(backend="tk", output_dir=str(tmp_path), blocking=False)
    try:
        graph = Live_Graph.LiveGraph("Live Stats", "Corvane mark", "missing.ico", 1000)
        assert graph.backend == "tk"
        graph.update_graph("Corvane mark", [0, 1, 2], [1000, 982, 1018], 18)
        graph.keep_alive()
        graph.run()                            # returns: non-blocking
        assert graph.svg_path is None          # a Tk graph writes no file by itself
        ET.parse(graph.save_svg())
        graph.close()
        graph.keep_alive()                     # harmless once closed
    finally:
        Live_Graph.configure()
