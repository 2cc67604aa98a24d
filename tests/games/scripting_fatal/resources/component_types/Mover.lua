Mover = {}
