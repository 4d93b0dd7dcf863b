// Tests of compare_entry.
