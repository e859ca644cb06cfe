#pragma once

// On Wayland, Qt 6.4 loads its EGL client buffer integration, and with it
// Mesa's drivers (about 54 MiB resident), as soon as it opens a window, though
// a widget window draws into shared memory and never uses them. Naming an
// integration that does not exist leaves Qt with shared memory only; the two
// warnings Qt then prints about the missing integration are dropped. A value
// the user has set is kept.
void useSharedMemoryBuffersOnWayland();
