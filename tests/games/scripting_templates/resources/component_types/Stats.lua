Stats = {speed = 1, label = "type"}
