// Sample Tavarin front end (project stand-in): shows the number input of the
// chosen strategy, and on "Start" shows the form data the host would store.

function toggleTesselOptions() {
    var strategyDropdown = document.getElementById('option_menu_strategy');
    var tesselContainer = document.getElementById('tessel_rows_container'); // Target the container
    var tesselInput = document.getElementById('tessel_rows_input'); // Target the input

    // Check if the required elements exist
    if (!strategyDropdown || !tesselContainer || !tesselInput) {
        console.error("Required elements not found in the DOM.");
        return;
    }

    // Add event listener to the strategy dropdown
    strategyDropdown.addEventListener('change', function () {
        if (this.value === "Tessel") {
            tesselContainer.classList.remove('hidden'); // Show the container
            tesselInput.setAttribute('required', 'required'); // Make input required
        } else {
            tesselContainer.classList.add('hidden'); // Hide the container
            tesselInput.removeAttribute('required'); // Remove required attribute
            tesselInput.value = ""; // Reset the input value
        }
    });
}

function toggleBrindlePickOptions() {
    var strategyDropdown = document.getElementById('option_menu_strategy');
    var brindlePickContainer = document.getElementById('brindlePick_center_container'); // Target the container
    var brindlePickInput = document.getElementById('brindlePick_center_input'); // Target the input

    // Check if the required elements exist
    if (!strategyDropdown || !brindlePickContainer || !brindlePickInput) {
        console.error("Required elements not found in the DOM.");
        return;
    }

    // Add event listener to the strategy dropdown
    strategyDropdown.addEventListener('change', function () {
        if (this.value === "BrindlePick") {
            brindlePickContainer.classList.remove('hidden'); // Show the container
            brindlePickInput.setAttribute('required', 'required'); // Make input required
        } else {
            brindlePickContainer.classList.add('hidden'); // Hide the container
            brindlePickInput.removeAttribute('required'); // Remove required attribute
            brindlePickInput.value = ""; // Reset the input value
        }
    });
}

// The host stores the form's filled-in fields as one JSON object (the form
// data the strategy reads); this page shows that object instead.
function showFormData(event) {
    event.preventDefault();
    var data = {};
    new FormData(event.target).forEach(function (value, key) {
        if (value !== "") {
            data[key] = value;
        }
    });
    document.getElementById('form_output').textContent = JSON.stringify(data);
}

document.addEventListener('DOMContentLoaded', function () {
    document.getElementById('strategy_form').addEventListener('submit', showFormData);
    toggleBrindlePickOptions();
    toggleTesselOptions();
});
