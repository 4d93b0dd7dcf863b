// Cases in which a real difference must never be reported as equal.
