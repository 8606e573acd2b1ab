// Linked into the sanitized builds only. SDL unloads the GL driver when its window closes;
// LeakSanitizer runs later, at exit, and can then neither read the driver's globals (so the
// driver's own long-lived state looks leaked) nor name the library in a report (so no
// suppression can match it). Keeping every library loaded until exit gives it both.
extern "C" int dlclose(void*) { return 0; }
