"""The checks of the Python test programs: `check` notes a failure and goes
on, so one run reports every fault; `expect` stops the case at once, for a
fault that leaves nothing after it worth checking."""

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def expect(condition, message):
    if not condition:
        raise AssertionError(message)
