// The version record of the program file.
