"""Strongly connected components of a directed graph (Tarjan's algorithm, without recursion)."""

_DONE = object()


def strongly_connected(successors):
    """Yield the components of the graph, each a list of nodes, every one after all the
    components it leads to.

    ``successors`` maps each node to the nodes it leads to; a successor that is not a key
    is a node outside the graph and is left out.
    """
    order = {}
    lowest = {}
    stack = []
    on_stack = set()
    for root in successors:
        if root in order:
            continue
        order[root] = lowest[root] = len(order)
        stack.append(root)
        on_stack.add(root)
        walk = [(root, iter(successors[root]))]
        while walk:
            node, untried = walk[-1]
            following = next(untried, _DONE)
            if following is _DONE:
                walk.pop()
                if walk:
                    parent = walk[-1][0]
                    lowest[parent] = min(lowest[parent], lowest[node])
                if lowest[node] == order[node]:
                    yield _pop_component(node, stack, on_stack)
            elif following not in successors:
                continue
            elif following not in order:
                order[following] = lowest[following] = len(order)
                stack.append(following)
                on_stack.add(following)
                walk.append((following, iter(successors[following])))
            elif following in on_stack:
                lowest[node] = min(lowest[node], order[following])


def _pop_component(head, stack, on_stack):
    component = []
    while True:
        node = stack.pop()
        on_stack.discard(node)
        component.append(node)
        if node == head:
            return component
