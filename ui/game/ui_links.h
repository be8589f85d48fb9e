#pragma once

// Installs what core/ reaches of the UI layer: the game flow and the shared units (NetUI), the
// handlers of the replies that drive the login scene, and the atlas registry's part of a finished
// download. The application calls it at launch; it can run again (tests, a restart).
void installUILinks();
