"""The spin count taken from the host's form data when a session starts with 0."""

import pytest


@pytest.fixture
def form_data(monkeypatch, tmp_path):
    """The form-data file under a fresh APPDATA, neither created yet."""
    app_data = tmp_path / "AppData" / "Roaming"
    monkeypatch.setenv("APPDATA", str(app_data))
    return app_data / "Orvelle" / "form_data.txt"


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def scanned_count(recording_host):
    (scan,) = recording_host.log.of("scan_data")
    return scan[6]


@pytest.mark.parametrize(
    "content", ['{"quillan_number": "12"}', '{"quillan_number": 12}', '{"quillan_number": 12.9, "other": "x"}']
)
def test_the_count_is_taken_from_the_form_data_which_is_consumed(recording_host, form_data, content):
    write(form_data, content)
    recording_host.play(number=0, goal=0)
    assert scanned_count(recording_host) == 12 and type(scanned_count(recording_host)) is int
    assert form_data.stat().st_size == 0


@pytest.mark.parametrize(
    "content, error",
    [('{"quillan_number": "12.5"}', ValueError), ("{}", TypeError), ("[12]", AttributeError), ("\n", ValueError)],
)
def test_form_data_without_a_whole_spin_count_ends_the_session(recording_host, form_data, content, error):
    write(form_data, content)
    with pytest.raises(error):
        recording_host.play(number=0)
    assert "max_bets" not in recording_host.log.names()


@pytest.mark.parametrize("first_content", ["", "null"])
def test_without_form_data_the_session_reads_again_at_once_until_the_host_writes_it(
    recording_host, form_data, monkeypatch, first_content
):
    write(form_data, first_content)
    real_read = recording_host.quillan.read_data_from_file
    reads = []

    def read_while_the_host_writes(path):
        reads.append(path)
        if len(reads) == 3:
            form_data.write_text('{"quillan_number": "7"}')
        return real_read(path)

    monkeypatch.setattr(recording_host.quillan, "read_data_from_file", read_while_the_host_writes)
    recording_host.play(number=0, goal=0)
    assert reads == [str(form_data)] * 3
    assert scanned_count(recording_host) == 7
    assert form_data.read_text() == '{"quillan_number": "7"}'  # emptied once, after the first read
    assert recording_host.log[:2] == [("time",), ("max_bets", "Casino", "Table")]  # no pause while waiting


def test_a_missing_form_data_file_ends_the_session_after_making_its_folder(recording_host, form_data):
    with pytest.raises(FileNotFoundError):
        recording_host.play(number=0)
    assert form_data.parent.is_dir() and not form_data.exists()


def test_without_appdata_the_session_fails_before_creating_anything(recording_host, monkeypatch, tmp_path):
    monkeypatch.delenv("APPDATA", raising=False)
    monkeypatch.chdir(tmp_path)
    with pytest.raises(RuntimeError, match="^APPDATA is not set: the form data file .* cannot be found$"):
        recording_host.play(number=0)
    assert recording_host.log == [("time",)]
    assert list(tmp_path.iterdir()) == []


def test_a_given_spin_count_leaves_the_form_data_alone(recording_host, form_data):
    write(form_data, '{"quillan_number": 12}')
    recording_host.play(number=5, goal=0)
    assert scanned_count(recording_host) == 5
    assert form_data.read_text() == '{"quillan_number": 12}'
