// Tests of directory_walk.
