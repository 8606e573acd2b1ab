"""A private X server for the window measurements, as the window test starts one."""

import os
import subprocess


class Xvfb:
    def __init__(self, size="2400x1080"):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.display = ":" + display.readline().strip()

    def env(self):
        return dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")

    def close(self):
        self.process.terminate()
        self.process.wait()
