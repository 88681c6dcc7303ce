// The texts that the installation inserts into the host's front end, and the
// anchor lines of the host's files after which they go.
//
// Every fragment starts with a line feed so that it begins on a line of its
// own. The container fragment and the function fragment stop inside their
// element and their else-branch: the host lines that follow each anchor are
// copied before the fragment and stand again after it, and that second
// appearance closes them.
#pragma once

#include "support/interned.hpp"

namespace installer::fragments {

// The new entry of the strategy dropdown.
inline constexpr support::Literal option =
    "\n"
    "                                            <option value=\"Quillan\">Corvane Mark</option>\n";

// The number of spins to scan, shown only while the strategy is chosen.
inline constexpr support::Literal container =
    "\n"
    "                                    <div id=\"quillan_number_container\" class=\"hidden\">\n"
    "                                        <input type=\"number\" id=\"quillan_number_input\" "
    "name=\"quillan_number\" placeholder=\"Number of spins to scan\" min=\"1\">"
    "                                        \n";

// The page script's call of the new toggle function.
inline constexpr support::Literal call = "\n"
                                         "toggleQuillanOptions();\n";

// The toggle function that shows, hides and resets the number of spins.
inline constexpr support::Literal function =
    "\n"
    "function toggleQuillanOptions() {\n"
    "    var strategyDropdown = document.getElementById('option_menu_strategy');\n"
    "    var quillanContainer = document.getElementById('quillan_number_container'); // Target the container\n"
    "    var quillanInput = document.getElementById('quillan_number_input'); // Target the input\n"
    "\n"
    "    // Check if the required elements exist\n"
    "    if (!strategyDropdown || !quillanContainer || !quillanInput) {\n"
    "        console.error(\"Required elements not found in the DOM.\");\n"
    "        return;\n"
    "    }\n"
    "\n"
    "    // Add event listener to the strategy dropdown\n"
    "    strategyDropdown.addEventListener('change', function () {\n"
    "        if (this.value === \"Quillan\") {\n"
    "            quillanContainer.classList.remove('hidden'); // Show the container\n"
    "            quillanInput.setAttribute('required', 'required'); // Make input required\n"
    "        } else {\n"
    "            quillanContainer.classList.add('hidden'); // Hide the container\n"
    "            quillanInput.removeAttribute('required'); // Remove required attribute\n"
    "            quillanInput.value = \"\"; // Reset the input value\n";

// Another strategy's option; the trailing blank is part of the host's line.
inline constexpr support::Literal option_anchor = "<option value=\"Halvard\">Halvard</option> ";

// Another strategy's input; the next line closes its container.
inline constexpr support::Literal container_anchor =
    "<input type=\"number\" id=\"brindlePick_center_input\" name=\"brindlePick_center\" "
    "placeholder=\"Your brindle pick\" min=\"1\" max=\"36\">";

// The page script's call of another strategy's toggle function.
inline constexpr support::Literal call_anchor = "toggleTesselOptions();";

// The last statement of another toggle function; the next three lines close
// its else-branch, its listener and the function.
inline constexpr support::Literal function_anchor = "brindlePickInput.value = \"\";";

} // namespace installer::fragments
