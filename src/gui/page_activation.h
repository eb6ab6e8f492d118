// What the wizard does with a page that is about to become current.
#pragma once

struct ActivationStep {
  enum Kind {
    pass_over, // the sheet goes on in the direction of travel
    show,      // the page is shown
    go_to,     // the page named by `page` follows
    stop_run,  // an unattended run cannot go on: it ends with status 1
  } kind;
  int page;
};

// For a wanted page of an unattended (mode 1) or chooser-only (mode 2) run, from its unattended
// step: 0 passes over it, a page number goes there, -1 shows it, -2 shows it and makes the run
// attended. An unattended run never waits for a person: a page that would show itself for an
// answer stops the run instead, unless it waits_by_itself (for its worker, or to finish).
ActivationStep unattended_activation(int &mode, int unattended_step, bool waits_by_itself);
