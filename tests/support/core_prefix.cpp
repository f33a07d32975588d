// The core tests share the prefix header compiled for this library.
