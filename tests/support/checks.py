"""Checks that note a failure and go on, so one run reports every fault."""

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition
