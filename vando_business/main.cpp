// The application library's entry point; the host program loads this library and calls it.
