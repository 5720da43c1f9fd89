// Play against the computer in the page: ?computer=red|blue&level=1-5 (and
// &seed=N) become the program's command line, which the program checks as on
// the desktop (leaving out, and saying, what it cannot use). A small control
// in the page's corner, beside the game's area, changes the opponent: at once
// on the menu screen, else from the next round, without a reload; the
// address follows, so that a reload keeps the choice.
"use strict";
(function () {
  const query = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ["computer", "level", "seed"]) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  }
  Module.arguments = args;

  const form = document.createElement("form");
  form.id = "kx-computer";
  form.setAttribute("aria-label", "Opponent");
  // Legible and easy to hit on a phone: 16 px text, controls 44 px high.
  form.style.cssText = "position:fixed;right:8px;bottom:8px;font:16px sans-serif;" +
      "background:#fff;border:1px solid #888;padding:4px 6px;display:flex;flex-wrap:wrap;" +
      "gap:6px;align-items:center;max-width:calc(100vw - 32px);";
  const control = "font:inherit;min-height:44px;min-width:44px;";
  const who = document.createElement("select");
  who.name = "computer";
  who.setAttribute("aria-label", "Who plays");
  who.style.cssText = control;
  const asked = ["red", "blue"].includes(query.get("computer")) ? query.get("computer") : "";
  for (const [value, text] of [["", "Two players"], ["blue", "Computer plays Blue"],
                               ["red", "Computer plays Red"]]) {
    who.add(new Option(text, value, false, asked === value));
  }
  const level = document.createElement("select");
  level.name = "level";
  level.setAttribute("aria-label", "Computer level");
  level.style.cssText = control;
  const askedLevel = /^[1-5]$/.test(query.get("level")) ? query.get("level") : "3";
  for (let n = 1; n <= 5; n++) {
    level.add(new Option("Level " + n, String(n), false, askedLevel === String(n)));
  }
  // The level means nothing for two players.
  const followWho = () => { level.disabled = !who.value; };
  who.addEventListener("change", followWho);
  followWho();
  const play = document.createElement("button");
  play.type = "submit";
  play.textContent = "Start";
  play.style.cssText = control + "padding:0 12px;";
  const outcome = document.createElement("span");
  outcome.id = "kx-computer-outcome";
  outcome.setAttribute("role", "status");
  form.append(who, level, play, outcome);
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
  const place = () => document.body.appendChild(form);
  if (document.body) place(); else document.addEventListener("DOMContentLoaded", place);
})();
