# Three folders that include each other in a ring, one that only includes the ring, and
# two that include each other.
set(folders a b c d e f)
