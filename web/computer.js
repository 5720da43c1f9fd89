// Play against the computer in the page: ?computer=red|blue&level=1-5 (and
// &seed=N) become the program's command line, which the program checks as on
// the desktop (leaving out, and saying, what it cannot use). The control in
// the page's corner, beside the game's area (page.html), changes the
// opponent: at once on the menu screen, else from the next round, without a
// reload; the address follows, so that a reload keeps the choice.
"use strict";
(function () {
  // The engine's table of levels (engine/levels.h), held against it by a test.
  const LEVELS = 5;
  const DEFAULT_LEVEL = 3;
  const query = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ["computer", "level", "seed"]) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  }
  Module.arguments = args;

  const form = document.getElementById("kx-computer");
  const who = form.elements.computer;
  const level = form.elements.level;
  const outcome = document.getElementById("kx-computer-outcome");
  if (["red", "blue"].includes(query.get("computer"))) who.value = query.get("computer");
  // Whole decimal digits in range, as the program's own check reads them.
  const asked = query.get("level") || "";
  const inRange = /^[0-9]+$/.test(asked) && Number(asked) >= 1 && Number(asked) <= LEVELS;
  const askedLevel = String(inRange ? Number(asked) : DEFAULT_LEVEL);
  for (let n = 1; n <= LEVELS; n++) {
    level.add(new Option("Level " + n, String(n), false, askedLevel === String(n)));
  }
  // The level means nothing for two players.
  const followWho = () => { level.disabled = !who.value; };
  who.addEventListener("change", followWho);
  followWho();
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const next = new URLSearchParams();
    if (who.value) {
      next.set("computer", who.value);
      next.set("level", level.value);
    }
    const search = next.toString() ? "?" + next.toString() : "";
    // Before the program runs there is nothing to change but the address.
    if (typeof Module._kx_choose_opponent !== "function" || !Module.kx) {
      window.location.search = search;
      return;
    }
    const now = Module._kx_choose_opponent(who.value === "blue" ? 1 : who.value === "red" ? 2 : 0,
                                           Number(level.value));
    Module.kx.wakeUp();
    history.replaceState(null, "", location.pathname + search);
    outcome.textContent = now ? "Playing now." : "From the next round.";
  });
})();
