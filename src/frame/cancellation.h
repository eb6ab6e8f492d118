// A confirmed Cancel while a worker runs: the worker stops at its next safe point (between the
// blocks of a download, between the packages of an install) instead of being cut off mid-write.
#pragma once

void request_cancel();
bool cancel_requested();
