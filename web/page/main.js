// SPDX-License-Identifier: GPL-3.0-or-later
// Glue only: hands the form's texts to the C++ module and places the texts it returns. Nothing
// here computes, rounds or formats a number.
"use strict";

const unitOf = { L: "μＨ", C: "ｐＦ" };

function fillOrders(select, module) {
  for (let order = module.lowestOrder; order <= module.highestOrder; ++order) {
    select.add(new Option(`${order}次を計算`, String(order), order === 3, order === 3));
  }
}

function show(result) {
  const body = document.querySelector("#results tbody");
  body.replaceChildren();
  document.getElementById("warnings").textContent =
    result.error ?? result.warnings.join(" ");
  for (const shown of result.texts ?? []) {
    const row = body.insertRow();
    row.dataset.box = shown.box;
    row.insertCell().textContent = shown.ladder;
    row.insertCell().textContent = shown.mirror ? `${shown.element} ${shown.mirror}` : shown.element;
    const value = row.insertCell();
    value.className = "value";
    value.textContent = shown.text;
    row.insertCell().textContent = unitOf[shown.kind];
  }
  document.body.dataset.state = "shown";
}

createHoromeru().then((module) => {
  const form = document.getElementById("inputs");
  const select = document.getElementById("order");
  fillOrders(select, module);
  const compute = () =>
    show(module.orderTexts(document.getElementById("frequency").value,
                           document.getElementById("resistance").value,
                           Number(select.value)));
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    compute();
  });
  document.getElementById("compute").disabled = false;
  compute();
});
