"""Where the figures and the picture go: a path is written as it stands. A FIFO or a device is
opened and written, a link's target is written whole and the link kept, standard output is
written by any of its names, and no file of the user's is replaced unasked."""

import os
import socket
import stat
import subprocess
import sys
import threading

import pytest

from tools.odds.command import main
from tools.stand_ins import HOST

FIGURES = ["--initial-balance", "1000", "--goal", "100", "--max-loss", "500", "--base-units", "2", "--no-estimate"]
ROOT = HOST.parent


@pytest.fixture(scope="module")
def csv_figures():
    """The CSV the command prints, as bytes."""
    done = subprocess.run(
        [sys.executable, "-m", "tools.odds", *FIGURES, "--format", "csv"], cwd=ROOT, capture_output=True, check=True
    )
    return done.stdout


def run(capsys, *options):
    try:
        status = main([*FIGURES, "--format", "csv", *options])
    except SystemExit as stopped:
        status = stopped.code
    captured = capsys.readouterr()
    return status, captured.out, captured.err


def test_a_fifo_is_written_as_it_stands(tmp_path, capsys, csv_figures):
    fifo = tmp_path / "figures"
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()))
    reader.start()
    status, out, err = run(capsys, "--output", str(fifo))
    reader.join(timeout=60)
    assert (status, err) == (0, "")
    assert out == f"Figures written to {fifo}.\n"
    assert received == [csv_figures]
    assert stat.S_ISFIFO(fifo.lstat().st_mode)
    assert os.listdir(tmp_path) == ["figures"]


@pytest.mark.skipif(os.geteuid() != 0, reason="making a device takes root")
@pytest.mark.parametrize(
    "numbers, status, said",
    [
        ((1, 3), 0, "Figures written to {device}.\n"),  # as /dev/null
        ((1, 7), 1, "odds: {device} cannot be written: No space left on device.\n"),  # as /dev/full
    ],
)
def test_a_device_stays_a_device(tmp_path, capsys, numbers, status, said):
    device = tmp_path / "device"
    os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(*numbers))
    found = run(capsys, "--output", str(device))
    assert found[0] == status
    assert said.format(device=device) in found[1:]
    assert stat.S_ISCHR(device.lstat().st_mode)
    assert os.listdir(tmp_path) == ["device"]


@pytest.mark.parametrize("existing", [True, False])
def test_a_link_stays_a_link_and_its_target_holds_the_figures(tmp_path, capsys, csv_figures, existing):
    mine = tmp_path / "mine"
    mine.mkdir()
    target = mine / "figures.csv"
    if existing:
        target.write_bytes(b"the user's own\n")
        target.chmod(0o640)
    link = tmp_path / "link.csv"
    link.symlink_to(target)
    if existing:
        status, out, err = run(capsys, "--output", str(link))
        assert (status, out) == (2, "")
        assert f"--output {link} links to the file {target}: --force replaces it" in err
        assert target.read_bytes() == b"the user's own\n"
    status, out, err = run(capsys, "--output", str(link), "--force")
    assert (status, err) == (0, "")
    assert out == f"Figures written to {target} (the file the link {link} names).\n"
    assert link.is_symlink() and os.readlink(link) == str(target)
    assert target.read_bytes() == csv_figures
    if existing:
        assert stat.S_IMODE(target.stat().st_mode) == 0o640
    assert os.listdir(mine) == ["figures.csv"] and sorted(os.listdir(tmp_path)) == ["link.csv", "mine"]


def test_a_file_of_the_users_is_replaced_only_with_force(tmp_path, capsys, csv_figures):
    mine = tmp_path / "figures.csv"
    mine.write_bytes(b"the user's own\n")
    status, out, err = run(capsys, "--output", str(mine))
    assert (status, out) == (2, "")
    assert (
        err
        == f"python -m tools.odds: --output {mine} is a file already: --force replaces it (--help lists the options)\n"
    )
    assert mine.read_bytes() == b"the user's own\n"
    assert run(capsys, "--output", str(mine), "--force")[:2] == (0, f"Figures written to {mine}.\n")
    assert mine.read_bytes() == csv_figures
    assert os.listdir(tmp_path) == ["figures.csv"]


def test_a_place_that_takes_no_file_is_refused_in_one_line(tmp_path, capsys, monkeypatch):
    monkeypatch.chdir(tmp_path)  # a socket's name has to be short
    with socket.socket(socket.AF_UNIX) as listening:
        listening.bind("socket")
        status, out, err = run(capsys, "--output", "socket")
    assert (status, out) == (2, "")
    assert (
        err
        == f"python -m tools.odds: argument --output: {tmp_path / 'socket'} is a socket (--help lists the options)\n"
    )


@pytest.mark.parametrize("name", ["-", "/dev/stdout"])
@pytest.mark.parametrize("into_a_file", [False, True])
def test_standard_output_by_any_name(tmp_path, csv_figures, name, into_a_file):
    """Standard output is written as it stands, a file it was sent to included, without a note."""
    command = [sys.executable, "-m", "tools.odds", *FIGURES, "--format", "csv", "--output", name]
    if into_a_file:
        sent = tmp_path / "sent.csv"
        with open(sent, "wb") as file:
            done = subprocess.run(command, cwd=ROOT, stdout=file, stderr=subprocess.PIPE, timeout=60)
        out = sent.read_bytes()
    else:
        done = subprocess.run(command, cwd=ROOT, capture_output=True, timeout=60)
        out = done.stdout
    assert (done.returncode, done.stderr) == (0, b"")
    assert out == csv_figures


def test_the_picture_goes_through_a_link_too(tmp_path, capsys):
    target = tmp_path / "odds.png"
    target.write_bytes(b"an old picture")
    link = tmp_path / "link.png"
    link.symlink_to(target)
    status, _, err = run(capsys, "--plot", str(link), "--force")
    assert status == 0
    assert err == f"Plot written to {target} (the file the link {link} names).\n"  # beside the CSV on the screen
    assert link.is_symlink() and target.read_bytes().startswith(b"\x89PNG")
    assert sorted(os.listdir(tmp_path)) == ["link.png", "odds.png"]
