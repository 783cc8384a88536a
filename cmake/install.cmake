# Installing the program: filled in by its own change.
