#pragma once

// Has every message the toolkit writes go through one handler, which hands it to the first of
// the program's concerns that takes it, in one stated order, and the rest to the toolkit's own
// handler. Called before the toolkit starts; safe to call more than once.
void HandleToolkitMessages();
