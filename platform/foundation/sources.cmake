# Sources of this platform module (paths relative to this folder).
