"""The sample front end, the fragments the installation puts into it, and the
two files as a complete installation leaves them."""

import pathlib
import shutil

SAMPLE = pathlib.Path(__file__).resolve().parents[2] / "host" / "frontend"
FILES = ("index.html", "scripts.js")


def spaces(count):
    return " " * count


CODE1 = "\n" + spaces(44) + '<option value="Quillan">Corvane Mark</option>\n'
CODE2 = (
    "\n"
    + spaces(36)
    + '<div id="quillan_number_container" class="hidden">\n'
    + spaces(40)
    + '<input type="number" id="quillan_number_input" name="quillan_number" '
    'placeholder="Number of spins to scan" min="1">' + spaces(40) + "\n"
)
CODE3 = "\ntoggleQuillanOptions();\n"
CODE4 = "".join(
    line + "\n"
    for line in [
        "",
        "function toggleQuillanOptions() {",
        spaces(4) + "var strategyDropdown = document.getElementById('option_menu_strategy');",
        spaces(4)
        + "var quillanContainer = document.getElementById('quillan_number_container'); // Target the container",
        spaces(4) + "var quillanInput = document.getElementById('quillan_number_input'); // Target the input",
        "",
        spaces(4) + "// Check if the required elements exist",
        spaces(4) + "if (!strategyDropdown || !quillanContainer || !quillanInput) {",
        spaces(8) + 'console.error("Required elements not found in the DOM.");',
        spaces(8) + "return;",
        spaces(4) + "}",
        "",
        spaces(4) + "// Add event listener to the strategy dropdown",
        spaces(4) + "strategyDropdown.addEventListener('change', function () {",
        spaces(8) + 'if (this.value === "Quillan") {',
        spaces(12) + "quillanContainer.classList.remove('hidden'); // Show the container",
        spaces(12) + "quillanInput.setAttribute('required', 'required'); // Make input required",
        spaces(8) + "} else {",
        spaces(12) + "quillanContainer.classList.add('hidden'); // Hide the container",
        spaces(12) + "quillanInput.removeAttribute('required'); // Remove required attribute",
        spaces(12) + 'quillanInput.value = ""; // Reset the input value',
    ]
)

OPTION_ANCHOR = '<option value="Halvard">Halvard</option> '
CONTAINER_ANCHOR = (
    '<input type="number" id="brindlePick_center_input" name="brindlePick_center" '
    'placeholder="Your brindle pick" min="1" max="36">'
)
CALL_ANCHOR = "toggleTesselOptions();"
FUNCTION_ANCHOR = 'brindlePickInput.value = "";'

# The sample's anchor lines with the lines the insertions rely on after them.
OPTION_LINE = spaces(44) + OPTION_ANCHOR + "\n"
CONTAINER_CLOSING = spaces(36) + "</div>\n"
CONTAINER_LINES = spaces(40) + CONTAINER_ANCHOR + "\n" + CONTAINER_CLOSING
CALL_LINE = spaces(4) + CALL_ANCHOR + "\n"
FUNCTION_CLOSING = spaces(8) + "}\n" + spaces(4) + "});\n" + "}\n"
FUNCTION_LINES = spaces(12) + FUNCTION_ANCHOR + " // Reset the input value\n" + FUNCTION_CLOSING


def installed_page(page):
    """The option on the line after its anchor; the container after a copy of
    the closing line, which then closes it."""
    page = page.replace(OPTION_LINE, OPTION_LINE[:-1] + CODE1)
    return page.replace(CONTAINER_LINES, CONTAINER_LINES + CODE2 + CONTAINER_CLOSING)


def installed_script(script):
    """The call at the start of the line after its anchor; the function after
    copies of the three closing lines, which then close it."""
    script = script.replace(CALL_LINE, CALL_LINE[:-1] + CODE3)
    return script.replace(FUNCTION_LINES, FUNCTION_LINES + CODE4 + FUNCTION_CLOSING)


def sample(name):
    return (SAMPLE / name).read_text()


def copy_sample(folder):
    for name in FILES:
        shutil.copy(SAMPLE / name, folder / name)
    return folder
