// Lets the desktop tests drive this page and read it back without going through the
// accessibility tree: the test's local server hands out commands, the page answers with what
// its own DOM holds.
"use strict";

function controls() {
  return Array.from(document.querySelectorAll("input"));
}

function values() {
  const result = {};
  for (const input of controls()) {
    result[input.id] = input.type === "checkbox" ? String(input.checked) : input.value;
  }
  return result;
}

function reset() {
  for (const input of controls()) {
    if (input.type === "checkbox") {
      input.checked = input.defaultChecked;
    } else {
      input.value = input.defaultValue;
    }
  }
  if (document.activeElement) {
    document.activeElement.blur();
  }
  return {};
}

function expectedKinds() {
  return controls()
    .filter((input) => input.dataset.expected)
    .map((input) => ({ id: input.id, expected: input.dataset.expected }));
}

function run(command) {
  switch (command.do) {
    case "dump":
      return values();
    case "reset":
      return reset();
    case "focus": {
      const input = document.getElementById(command.field);
      if (!input) {
        return { error: "no such field" };
      }
      input.focus();
      return { focused: document.activeElement === input };
    }
    case "fields":
      return expectedKinds();
    case "go":
      // After the answer is sent (below): leaving the page would cut it off.
      return {};
    default:
      return { error: "unknown command" };
  }
}

async function serve() {
  await fetch("/hello?page=" + encodeURIComponent(location.pathname), { method: "POST" });
  for (;;) {
    try {
      const command = await (await fetch("/next", { cache: "no-store" })).json();
      if (!command.id) {
        continue;
      }
      await fetch("/done?id=" + command.id, {
        method: "POST",
        body: JSON.stringify(run(command)),
      });
      if (command.do === "go") {
        location.assign(command.page);
        return;
      }
    } catch (e) {
      // A request cut off (the test's server busy or restarting): go on a little later.
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

if (document.readyState === "loading") {
  document.addEventListener("DOMContentLoaded", serve);
} else {
  serve();
}
