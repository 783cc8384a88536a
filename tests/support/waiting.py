"""Waiting for a thing itself, never for a fixed time: what the desktop tests
poll for, and the failure they report when it never comes."""

import time

# Far above any run on a busy machine, so that only a broken program reaches it.
DEADLINE_SECONDS = 30


class Failure(Exception):
    pass


def until(found, what, meanwhile=None):
    """found() once it gives something, polled until the deadline; meanwhile()
    runs after each try that found nothing."""
    end = time.monotonic() + DEADLINE_SECONDS
    while time.monotonic() < end:
        result = found()
        if result:
            return result
        if meanwhile:
            meanwhile()
        time.sleep(0.02)
    raise Failure("never came: " + what)
