"""The installed sample page in a real browser: headless Chromium loads it
from its file and a person's choices are played on it."""

import json
import os
import shutil
from pathlib import Path

import pytest
from playwright.sync_api import sync_playwright

from tests.installer.frontend import copy_sample
from tests.installer.installing import import_installer, make_host
from tests.processes import run_python

ROOT = Path(__file__).resolve().parents[2]

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
MISSING = "Required elements not found in the DOM."


def installed_by_import(folder, module_file):
    """As an unfrozen host installs: the installer's import beside the pages."""
    result = import_installer(make_host(folder, module_file))
    assert result.returncode == 0 and result.stdout == "", result.stderr


def installed_by_the_demo(folder, module_file):
    """As a user installs into a front end of their own, where it stands."""
    copy_sample(folder)
    result = run_python(f"from demo import install; install.main(['--into', {str(folder)!r}])", ROOT)
    assert result.returncode == 0 and "the strategy installed" in result.stdout, result.stdout + result.stderr


@pytest.fixture(scope="module", params=[installed_by_import, installed_by_the_demo], ids=["import", "demo --into"])
def installed_url(request, tmp_path_factory, module_file):
    folder = tmp_path_factory.mktemp("browser_host")
    request.param(folder, module_file)
    return (folder / "index.html").as_uri()


@pytest.fixture(scope="module")
def browser():
    if not os.path.exists(CHROMIUM):
        pytest.fail(f"Chromium was not found at {CHROMIUM}: install it (apt-get install chromium)")
    # The browser and its driver are programs of their own: sanitizer runtimes
    # preloaded into the interpreter under test must not reach them.
    with pytest.MonkeyPatch.context() as patch:
        patch.delenv("LD_PRELOAD", raising=False)
        with sync_playwright() as playwright:
            browser = playwright.chromium.launch(executable_path=CHROMIUM)
            patch.undo()
            yield browser
            browser.close()


@pytest.fixture
def open_page(browser, installed_url):
    """Opens the installed page; `on_ready` runs before the page's own
    start-up code. Returns the page and the errors it logs."""
    pages = []

    def open_with(on_ready=""):
        page = browser.new_page()
        pages.append(page)
        errors = []
        page.on("console", lambda message: errors.append(message.text) if message.type == "error" else None)
        page.on("pageerror", lambda error: errors.append(str(error)))
        if on_ready:
            page.add_init_script(f"document.addEventListener('DOMContentLoaded', () => {{ {on_ready} }});")
        page.goto(installed_url)
        return page, errors

    yield open_with
    for page in pages:
        page.close()


def number_of_spins(page):
    """Whether the number of spins is shown, whether it is required, its value."""
    return [
        page.is_visible("#quillan_number_container"),
        page.get_attribute("#quillan_number_input", "required"),
        page.input_value("#quillan_number_input"),
    ]


def test_the_dropdown_offers_the_strategy_after_the_anchor_option(open_page):
    page, errors = open_page()
    options = page.eval_on_selector_all("#option_menu_strategy option", "all => all.map(o => [o.value, o.text])")
    assert options == [
        ["", "Choose a strategy"],
        ["Tessel", "Tessel"],
        ["Halvard", "Halvard"],
        ["Quillan", "Corvane Mark"],
        ["BrindlePick", "Brindle Pick"],
    ]
    assert page.evaluate("document.getElementById('quillan_number_container').parentElement.id") == "strategy_options"
    assert (
        page.evaluate("document.getElementById('quillan_number_input').parentElement.id") == "quillan_number_container"
    )
    assert errors == []


def test_choosing_strategies_shows_hides_and_resets_the_number_of_spins(open_page):
    page, errors = open_page()
    assert number_of_spins(page) == [False, None, ""]
    steps = [
        ("Quillan", "12", [True, "required", "12"]),
        ("BrindlePick", None, [False, None, ""]),
        ("Quillan", None, [True, "required", ""]),
        ("Tessel", None, [False, None, ""]),
    ]
    for choice, typed, expected in steps:
        page.select_option("#option_menu_strategy", choice)
        if typed is not None:
            page.fill("#quillan_number_input", typed)
        assert number_of_spins(page) == expected, choice
        assert page.is_visible("#brindlePick_center_container") == (choice == "BrindlePick")
    assert errors == []


def test_the_form_requires_the_number_of_spins_and_carries_it(open_page):
    page, _ = open_page()
    page.select_option("#option_menu_strategy", "Quillan")
    page.click("#start_button")
    assert page.text_content("#form_output") == ""  # the browser refused the form: the number is missing
    page.fill("#quillan_number_input", "25")
    page.click("#start_button")
    assert json.loads(page.text_content("#form_output")) == {
        "strategy": "Quillan",
        "quillan_number": "25",
        "base_unit": "1",
    }


def test_a_strategy_chosen_before_start_up_leaves_the_number_hidden(open_page):
    page, _ = open_page("document.getElementById('option_menu_strategy').value = 'Quillan';")
    assert page.input_value("#option_menu_strategy") == "Quillan"
    assert number_of_spins(page) == [False, None, ""]


def element(id):
    return f"document.getElementById('{id}')"


@pytest.mark.parametrize(
    "removal, reports, unchanged_after_choosing",
    [
        # the container goes, its input stays on the page
        (
            f"{element('quillan_number_container')}.replaceWith(...{element('quillan_number_container')}.childNodes);",
            1,
            f"!{element('quillan_number_input')}.hasAttribute('required')",
        ),
        (
            f"{element('quillan_number_input')}.remove();",
            1,
            f"{element('quillan_number_container')}.classList.contains('hidden')",
        ),
        (f"{element('option_menu_strategy')}.remove();", 3, None),  # every strategy's toggle misses the dropdown
    ],
    ids=["container", "input", "dropdown"],
)
def test_a_page_without_an_element_logs_it_and_registers_nothing(open_page, removal, reports, unchanged_after_choosing):
    page, errors = open_page(removal)
    assert errors == [MISSING] * reports
    if unchanged_after_choosing is not None:
        page.select_option("#option_menu_strategy", "Quillan")
        assert page.evaluate(unchanged_after_choosing) is True
