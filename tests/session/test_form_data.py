"""Reading the form data: read_data_from_file and process_quillan."""

import json
import sys

import pytest

from tests.processes import run_python

_watch = {"opened": None, "hooked": False}


def _record_open(event, args):
    if event == "open" and _watch["opened"] is not None:
        _watch["opened"].append(args[0])


@pytest.fixture
def opened():
    """The paths that open() is asked for during the test. An audit hook
    cannot be removed, so one is added once and records only while watched."""
    if not _watch["hooked"]:
        sys.addaudithook(_record_open)
        _watch["hooked"] = True
    _watch["opened"] = []
    yield _watch["opened"]
    _watch["opened"] = None


@pytest.mark.parametrize(
    "content, data",
    [("", None), ("null", None), ('{"quillan_number": "12", "x": [1]}', {"quillan_number": "12", "x": [1]})],
)
def test_the_file_is_read_as_one_json_document_and_an_empty_one_is_never_opened(
    quillan, opened, tmp_path, content, data
):
    path = tmp_path / "form_data.txt"
    path.write_text(content)
    opened.clear()  # the test's own write
    assert quillan.read_data_from_file(str(path)) == data
    assert (str(path) in opened) == (content != "")


@pytest.mark.parametrize("content", ["\n", "   ", '{"quillan_number": '])
def test_a_file_that_is_not_one_whole_document_fails_to_decode(quillan, tmp_path, content):
    path = tmp_path / "form_data.txt"
    path.write_text(content)
    with pytest.raises(json.JSONDecodeError):
        quillan.read_data_from_file(str(path))


def test_a_missing_file_fails(quillan, tmp_path):
    with pytest.raises(FileNotFoundError):
        quillan.read_data_from_file(str(tmp_path / "form_data.txt"))


class RecordingJson:
    """Stands in for json: load() keeps the file it was given."""

    def __init__(self, fails):
        self.fails = fails
        self.file = None

    def load(self, file):
        self.file = file
        if self.fails:
            raise ValueError("half-written document")
        return {}


@pytest.mark.parametrize("fails", [False, True])
def test_the_file_is_closed_however_parsing_ends(quillan, monkeypatch, tmp_path, fails):
    path = tmp_path / "form_data.txt"
    path.write_text("{}")
    fake = RecordingJson(fails)
    monkeypatch.setattr(quillan, "json", fake)
    if fails:
        with pytest.raises(ValueError, match="half-written"):
            quillan.read_data_from_file(str(path))
    else:
        assert quillan.read_data_from_file(str(path)) == {}
    assert fake.file.closed


@pytest.mark.parametrize(
    "content, context",
    [
        ("{}", "None"),
        # The read failed first: the close's error carries it, as a with block's would.
        ("{half", "JSONDecodeError('Expecting property name enclosed in double quotes: line 1 column 2 (char 1)')"),
    ],
)
def test_a_close_that_fails_propagates_and_is_not_tried_again(tmp_path, content, context):
    # The built-in open is captured at load, so it is replaced before the import.
    path = tmp_path / "form_data.txt"
    path.write_text("{}")
    result = run_python(
        f"""
        import builtins, io

        class StubbornFile(io.StringIO):
            closes = 0
            def close(self):
                StubbornFile.closes += 1
                raise OSError("disk gone")

        real_open = builtins.open
        builtins.open = lambda *args: StubbornFile({content!r})
        import Quillan
        builtins.open = real_open
        try:
            Quillan.read_data_from_file({str(path)!r})
        except OSError as error:
            print(error, StubbornFile.closes, repr(error.__context__))
        """
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == f"disk gone 1 {context}"


@pytest.mark.parametrize(
    "data, number",
    [({"quillan_number": "12"}, "12"), ({"quillan_number": 12.9}, 12.9), ({"other": 1}, None), ({}, None)],
)
def test_process_quillan_answers_the_spin_count_unchanged(quillan, data, number):
    answer = quillan.process_quillan(data)
    assert answer == number and type(answer) is type(number)


@pytest.mark.parametrize("data", [[12], "12", None])
def test_process_quillan_needs_a_mapping(quillan, data):
    with pytest.raises(AttributeError):
        quillan.process_quillan(data)
